#pragma once

#include <QByteArrayView>

namespace keyquill {

// A fast 64-bit hash of a run of bytes, to tell whether a file is still the one something was
// made from (the packed catalog and its JSON sources). It reads the bytes eight at a time in
// four independent lanes, each step one 64x64 -> 128-bit multiply folded to 64 bits, so that a
// few megabytes take a fraction of a millisecond. It guards against a stale build, not against
// someone who forges a collision.
//
// The same bytes and seed give the same value on every machine and in every build (the words
// are read as little-endian). The length is mixed in, so trailing zero bytes change the value;
// chaining the result of one call into the seed of the next hashes several files as one
// sequence without two different splits of the same bytes colliding.
quint64 hashBytes(QByteArrayView bytes, quint64 seed = 0);

} // namespace keyquill
