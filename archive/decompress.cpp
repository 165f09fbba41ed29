// The decoder of compressed entries: literal bytes, and matches introduced by an escape byte.
#include <string.h>
#include "archive/archive_format.h"

int64_t DecompressBlock(const void* block, size_t blockLength, void* out, size_t outCapacity) {
    const uint8_t* b = (const uint8_t*)block;
    if (!b || blockLength < COMPRESSED_HEADER_SIZE) return -1;
    uint32_t decodedSize = LoadU32(b);
    uint32_t blockSize = LoadU32(b + 4);
    if (!out) return decodedSize;
    if (blockSize < COMPRESSED_HEADER_SIZE || blockSize > blockLength || decodedSize > outCapacity) return -1;
    const uint8_t escape = b[8];
    const uint8_t* ip = b + COMPRESSED_HEADER_SIZE;
    const uint8_t* const iend = b + blockSize;
    uint8_t* const ostart = (uint8_t*)out;
    uint8_t* op = ostart;
    uint8_t* const oend = ostart + decodedSize;

    const uint64_t ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
    const uint64_t escapes = escape * ONES;
    while (ip < iend) {
        if (*ip != escape) {
            if (iend - ip >= 8 && oend - op >= 8) {
                // Eight literals at a time, up to the first escape byte among them.
                uint64_t v;
                memcpy(&v, ip, 8);
                uint64_t x = v ^ escapes;
                uint64_t found = (x - ONES) & ~x & HIGHS;
                memcpy(op, &v, 8);
                size_t n = found ? (size_t)__builtin_ctzll(found) >> 3 : 8;
                op += n;
                ip += n;
                continue;
            }
            if (op == oend) return -1;
            *op++ = *ip++;
            continue;
        }
        if (iend - ip < 2) return -1;
        unsigned c = ip[1];
        ip += 2;
        if (c == escape) {
            if (op == oend) return -1;
            *op++ = escape;
            continue;
        }
        if (c > escape) c--;
        const unsigned sizeCode = c & 3;
        if (sizeCode == 3) return -1;
        size_t length = (c >> 3) + LZ_MIN_MATCH;
        size_t distance;
        if (iend - ip >= 4) {
            // Room for the longest tail: read it without branching on its shape.
            const unsigned extra = (c >> 2) & 1;
            length += (size_t)ip[0] * 32 * extra;
            const uint8_t* d = ip + extra;
            static const uint32_t DISTANCE_MASKS[3] = {0xFF, 0xFFFF, 0xFFFFFF};
            distance = (d[0] | ((uint32_t)d[1] << 8) | ((uint32_t)d[2] << 16)) & DISTANCE_MASKS[sizeCode];
            ip = d + sizeCode + 1;
        } else {
            if (c & 4) {
                if (ip >= iend) return -1;
                length += (size_t)*ip++ * 32;
            }
            if ((size_t)(iend - ip) < sizeCode + 1) return -1;
            distance = ip[0];
            if (sizeCode >= 1) distance |= (size_t)ip[1] << 8;
            if (sizeCode == 2) distance |= (size_t)ip[2] << 16;
            ip += sizeCode + 1;
        }
        distance += 1;
        if (distance > (size_t)(op - ostart) || length > (size_t)(oend - op)) return -1;
        const uint8_t* src = op - distance;
        if (distance >= 8 && (size_t)(oend - op) >= length + 16) {
            // Whole chunks, the source always at least one chunk behind; the few bytes written past
            // the match lie inside the output and are overwritten later.
            uint8_t* d = op;
            uint8_t* dend = op + length;
            if (distance >= 16) {
                do {
                    memcpy(d, src, 16);
                    d += 16;
                    src += 16;
                } while (d < dend);
            } else {
                do {
                    memcpy(d, src, 8);
                    d += 8;
                    src += 8;
                } while (d < dend);
            }
        } else if (distance == 1) {
            memset(op, op[-1], length);
        } else {
            // Doubling chunks: each copy reads only bytes already written and repeats the period.
            size_t done = 0;
            while (done < length) {
                size_t chunk = done + distance;
                if (chunk > length - done) chunk = length - done;
                memcpy(op + done, src, chunk);
                done += chunk;
            }
        }
        op += length;
    }
    return op == oend ? (int64_t)decodedSize : -1;
}
