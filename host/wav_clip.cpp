/*
 * Turns the bytes of a RIFF/WAVE file into a WavClip. readWavClip loads the file up to a size
 * limit and puts the path in front of errors; parseWavClip walks the chunks in file order, takes
 * the layout from "fmt " and returns at the first "data" chunk, so whatever follows that chunk is
 * not looked at.
 */
#include "wav_clip.h"

#include <QFile>

#include <cstdint>
#include <optional>

namespace keyquill {

namespace {

// Each byte passes through quint8 first, because a negative char would sign-extend into the higher
// bits. The bytes 44 AC 00 00 give 0xAC44, which is 44100. The caller must have checked that at +
// 3 is inside the view.
quint32 le32(QByteArrayView b, qsizetype at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

quint16 le16(QByteArrayView b, qsizetype at) {
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

Result<WavClip> refuse(const QString& why) {
    return Result<WavClip>::failure(QStringLiteral("不是可用的 WAV 文件：") + why);
}

constexpr qsizetype chunkHeaderBytes = 8;
constexpr quint16 pcmTag = 1;
constexpr int minRate = 8000;
constexpr int maxRate = 192000;
constexpr int maxChannels = 8;

} // namespace

Result<WavClip> parseWavClip(QByteArrayView bytes) {
    if (bytes.size() > maxWavFileBytes)
        return refuse(QStringLiteral("文件过大"));
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return refuse(QStringLiteral("缺少 RIFF/WAVE 文件头"));
    // The RIFF length may be wrong (streaming writers leave it at zero or at its maximum): the
    // chunks are read up to the end of the file, never past it.
    std::optional<WavClip> format;
    for (qsizetype at = 12; at + chunkHeaderBytes <= bytes.size();) {
        const QByteArrayView id = bytes.sliced(at, 4);
        const quint32 length = le32(bytes, at + 4);
        const qsizetype body = at + chunkHeaderBytes;
        // Subtracting on the right avoids a sum that a length near 2^32 could wrap. The loop
        // condition keeps the difference from being negative, and the size limit keeps it within
        // 32 bits.
        if (length > quint32(bytes.size() - body))
            return refuse(QStringLiteral("数据块超出文件末尾"));
        if (id == "fmt ") {
            if (length < 16)
                return refuse(QStringLiteral("格式块过短"));
            const quint16 tag = le16(bytes, body);
            const int channels = le16(bytes, body + 2);
            const quint32 rate = le32(bytes, body + 4);
            const quint32 byteRate = le32(bytes, body + 8);
            const int blockAlign = le16(bytes, body + 12);
            const int bits = le16(bytes, body + 14);
            if (tag != pcmTag)
                return refuse(QStringLiteral("不是整数 PCM"));
            if (channels < 1 || channels > maxChannels)
                return refuse(QStringLiteral("声道数不支持"));
            if (rate < quint32(minRate) || rate > quint32(maxRate))
                return refuse(QStringLiteral("采样率不支持"));
            WavClip clip;
            switch (bits) {
            case 8:
                clip.format = WavClip::Format::unsigned8;
                break;
            case 16:
                clip.format = WavClip::Format::signed16;
                break;
            case 24:
                clip.format = WavClip::Format::signed24;
                break;
            case 32:
                clip.format = WavClip::Format::signed32;
                break;
            default:
                return refuse(QStringLiteral("位深不支持"));
            }
            // 16-bit stereo at 44100 Hz needs a blockAlign of 2 * 16 / 8 = 4 and a byteRate of
            // 176400. The product cannot overflow: it is computed only once blockAlign has
            // matched, so it is at most 192000 * 32.
            if (blockAlign != channels * bits / 8 || byteRate != rate * quint32(blockAlign))
                return refuse(QStringLiteral("块对齐或字节率不符"));
            clip.channels = channels;
            clip.bits = bits;
            clip.rate = int(rate);
            format = clip;
        } else if (id == "data") {
            if (!format)
                return refuse(QStringLiteral("数据块在格式块之前"));
            const qsizetype frameBytes = qsizetype(format->channels) * format->bits / 8;
            // Integer division drops a partial last frame: 10 bytes of 4-byte frames keep 8. An
            // empty chunk, or one shorter than a frame, gives 0 and is refused.
            const qsizetype whole = qsizetype(length) / frameBytes * frameBytes;
            if (whole == 0)
                return refuse(QStringLiteral("没有声音数据"));
            // toByteArray copies the samples, so the clip does not depend on the caller's buffer.
            format->pcm = bytes.sliced(body, whole).toByteArray();
            return *format;
        }
        // Chunks are padded to an even length.
        at = body + qsizetype(length) + (length & 1);
    }
    // Reached when the walk ends without a "data" chunk; fewer than 8 leftover bytes also end it,
    // as they cannot hold a chunk header.
    return refuse(format ? QStringLiteral("没有声音数据") : QStringLiteral("缺少格式块"));
}

Result<WavClip> readWavClip(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<WavClip>::failure(path + QStringLiteral("：") + file.errorString());
    // One byte more than allowed tells a file that is too large without reading all of it.
    const QByteArray bytes = file.read(maxWavFileBytes + 1);
    Result<WavClip> clip = parseWavClip(bytes);
    if (!clip)
        return Result<WavClip>::failure(path + QStringLiteral("：") + clip.error());
    return clip;
}

} // namespace keyquill
