#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace keyquill {

// One short sound read from a RIFF/WAVE file holding plain PCM: what the sound server needs to
// keep it in its sample cache.
struct WavClip {
    enum class Format { unsigned8, signed16, signed24, signed32 }; // little-endian, interleaved
    Format format = Format::signed16;
    int bits = 0; // per sample, as the format says
    int channels = 0;
    int rate = 0;
    QByteArray pcm; // whole frames only
};

// Reads a clip from disk. The file comes from outside the program, so nothing in its header is
// believed: it is refused when larger than `maxWavFileBytes`, when it is not RIFF/WAVE, when its
// format is not integer PCM (8, 16, 24 or 32 bits, 1 to 8 channels, 8 to 192 kHz) with matching
// block and byte rates, when a chunk claims more bytes than the file has, or when it holds no
// sound. Chunks other than "fmt " and "data" are skipped.
Result<WavClip> readWavClip(const QString& path);
Result<WavClip> parseWavClip(QByteArrayView bytes);

inline constexpr qint64 maxWavFileBytes = 4 * 1024 * 1024;

} // namespace keyquill
