#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

// The control of that object name and type inside w; a test failure when
// there is none.
template <typename T>
T *child(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
