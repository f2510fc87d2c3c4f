#pragma once

#include "platform/base/LargeBuffer.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Something that hands out bytes in order: read() fills up to n bytes and
// returns how many, 0 at the end; errors are thrown.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(char *buf, std::size_t n) = 0;
};

// Reads a source on a second thread, a few chunks ahead of the caller, so
// that inflating a large part overlaps with parsing it. An error of the
// source is thrown again by read() once the bytes before it are used up.
// The source is used only by that thread until this object is gone.
class ReadAhead : public ByteSource
{
public:
    explicit ReadAhead(ByteSource &source, std::size_t chunkBytes = 1u << 20, std::size_t chunks = 4);
    ~ReadAhead() override;
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    std::size_t read(char *buf, std::size_t n) override;

private:
    struct Chunk {
        char *data = nullptr;
        std::size_t size = 0;
    };

    void run();

    ByteSource &m_source;
    const std::size_t m_chunkBytes;
    LargeVector<char> m_space; // all chunks in one block
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Chunk> m_free;  // chunks the reader thread may fill
    std::vector<Chunk> m_ready; // filled chunks, oldest first
    bool m_done = false;        // the reader thread has ended
    bool m_cancel = false;
    std::exception_ptr m_error;
    Chunk m_current;            // the chunk being handed out, outside the lock
    std::size_t m_offset = 0;
    std::thread m_thread;
};
