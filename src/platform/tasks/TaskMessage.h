#pragma once

#include "platform/base/Error.h"

#include <QString>

#include <any>
#include <cstdint>
#include <utility>

// The one value of a task message or parameter: nothing, a 32-bit integer, or
// a record held by its own copy. Copying the value copies the record, so the
// sender and the receiver never share one.
class TaskValue
{
public:
    TaskValue() = default;
    TaskValue(std::int32_t value) : m_value(value) {} // NOLINT: an integer is a value

    template <class T>
    static TaskValue fromRecord(T record)
    {
        TaskValue v;
        v.m_value = std::move(record);
        return v;
    }

    bool isEmpty() const { return !m_value.has_value(); }
    bool isInt() const { return holds<std::int32_t>(); }
    std::int32_t toInt(std::int32_t fallback = 0) const
    {
        const auto *p = std::any_cast<std::int32_t>(&m_value);
        return p ? *p : fallback;
    }

    template <class T>
    bool holds() const
    {
        return m_value.type() == typeid(T);
    }

    // A copy of the record; a value of another kind is a programming error
    // that ends the task with a message rather than crashing.
    template <class T>
    T record() const
    {
        const T *p = std::any_cast<T>(&m_value);
        if (!p)
            throw TarvoloError(QStringLiteral("A task value does not hold the expected record."));
        return *p;
    }

private:
    std::any m_value;
};

// A 16-bit message id and its value.
struct TaskMessage {
    quint16 id = 0;
    TaskValue value;
};
