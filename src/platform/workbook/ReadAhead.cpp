/*
 * A worker thread and the caller pass fixed slices of one block back and forth. The worker takes a
 * free slice, fills it without holding the lock and queues it; read() copies from the oldest one
 * and gives it back once used up. Both sides wait on one condition variable. Calls to read() must
 * not overlap, since the current slice and its offset are used outside the lock.
 */
#include "platform/workbook/ReadAhead.h"

#include <algorithm>
#include <cstring>

ReadAhead::ReadAhead(ByteSource &source, std::size_t chunkBytes, std::size_t chunks)
    : m_source(source), m_chunkBytes(std::max<std::size_t>(chunkBytes, 1)),
      m_space(m_chunkBytes * std::max<std::size_t>(chunks, 2))
{
    for (std::size_t at = 0; at < m_space.size(); at += m_chunkBytes)
        m_free.push_back(Chunk{m_space.data() + at, 0});
    // Started last, because run() uses the free list at once.
    m_thread = std::thread([this] { run(); });
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_changed.notify_all();
    // Cancelling is noticed only between chunks, so this waits for a fill in progress.
    m_thread.join();
}

void ReadAhead::run()
{
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_cancel || !m_free.empty(); });
            if (m_cancel)
                break;
            chunk = std::move(m_free.back());
            m_free.pop_back();
        }
        chunk.size = 0;
        std::exception_ptr error;
        // Fill the chunk whole where the source allows, so the caller wakes
        // once per chunk rather than once per small read.
        try {
            while (chunk.size < m_chunkBytes) {
                const std::size_t got = m_source.read(chunk.data + chunk.size, m_chunkBytes - chunk.size);
                if (got == 0)
                    break;
                chunk.size += got;
            }
        } catch (...) {
            error = std::current_exception();
        }
        // A source of exactly two full chunks takes a third pass, which gets 0 bytes and queues
        // nothing.
        const bool end = error || chunk.size < m_chunkBytes;
        {
            const std::lock_guard lock(m_mutex);
            if (chunk.size > 0) // the bytes before an error are handed out first
                m_ready.push_back(std::move(chunk));
            m_error = error;
            m_done = end;
        }
        m_changed.notify_all();
        if (end)
            return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
}

std::size_t ReadAhead::read(char *buf, std::size_t n)
{
    if (m_offset == m_current.size) {
        std::unique_lock lock(m_mutex);
        if (m_current.data) {
            m_free.push_back(m_current);
            m_current = Chunk{};
            m_offset = 0;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [this] { return m_done || !m_ready.empty(); });
        if (m_ready.empty()) {
            // The error stays stored, so a further call throws it again.
            if (m_error)
                std::rethrow_exception(m_error);
            return 0;
        }
        m_current = std::move(m_ready.front());
        m_ready.erase(m_ready.begin());
    }
    // With 3 bytes left and n = 10 this gives 3: a short count is not the end.
    const std::size_t take = std::min(n, m_current.size - m_offset);
    std::memcpy(buf, m_current.data + m_offset, take);
    m_offset += take;
    return take;
}
