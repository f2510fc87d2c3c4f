// Feeds the SMTP reply parser server bytes in pieces whose sizes come from
// the input itself, as a socket would deliver them.

#include "platform/smtp/SmtpError.h"
#include "platform/smtp/SmtpReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    SmtpReplyParser parser;
    try {
        for (size_t pos = 1; pos < size; pos += piece) {
            const size_t n = pos + piece <= size ? piece : size - pos;
            parser.feed(QByteArrayView(reinterpret_cast<const char *>(data + pos), qsizetype(n)));
            while (auto reply = parser.next()) {
                if (reply->code < 200 || reply->code > 599 || reply->lines.isEmpty())
                    __builtin_trap();
                (void)reply->text();
            }
        }
    } catch (const SmtpError &) {
    }
    return 0;
}
