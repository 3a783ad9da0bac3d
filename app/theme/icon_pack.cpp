/*
 * Packs a list of drawings into one block of bytes and reads it back for lookup by key. write
 * builds the body first, because the header in front of it carries the body's hash. The
 * constructor checks size, magic, version and hash, then walks the body once and fills the members
 * only if the whole walk succeeds. image unpacks pixels on demand from the kept bytes, at the
 * offsets that walk recorded.
 */
#include "theme/icon_pack.h"

#include "data/byte_hash.h"

#include <QtEndian>

#include <cstring>

namespace keyquill {

namespace {

constexpr char magic[8] = {'K', 'Q', 'I', 'P', 'A', 'C', 'K', '\n'};
// No drawing is larger than this on a side: a forged size cannot ask for a huge image.
constexpr quint32 largestSide = 1024;

qsizetype paddedToWord(qsizetype bytes) {
    // Rounds up to a multiple of 4: 5 bytes give 8 / 4 * 4 = 8, and 8 stay 8 because 11 / 4 is 2.
    return (bytes + 3) / 4 * 4;
}

void appendWord(QByteArray& out, quint32 w) {
    char bytes[4];
    qToLittleEndian(w, bytes);
    out.append(bytes, 4);
}

void appendPadded(QByteArray& out, const char* data, qsizetype size) {
    out.append(data, size);
    out.append(paddedToWord(size) - size, '\0');
}

// Reads the body's words, never beyond its end; a read past it fails the whole read.
class Cursor {
public:
    Cursor(const QByteArray& bytes, qsizetype from)
        : bytes_(bytes)
        , at_(from) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    qsizetype at() const { return at_; }

    quint32 word() {
        if (!has(4))
            return fail();
        const auto w = qFromLittleEndian<quint32>(bytes_.constData() + at_);
        at_ += 4;
        return w;
    }
    // Steps over `size` bytes padded to a whole word, when they are there.
    bool skip(quint64 size) {
        const quint64 padded = (size + 3) / 4 * 4;
        if (!has(padded))
            return fail(), false;
        at_ += qsizetype(padded);
        return true;
    }

private:
    // Compares with what is left instead of adding to at_, so a huge size cannot overflow. at_
    // must not pass the end: a negative remainder would become a huge quint64.
    bool has(quint64 size) const { return ok_ && size <= quint64(bytes_.size() - at_); }
    quint32 fail() {
        // Never set back: later words give 0 and later skips refuse, so a caller may read several
        // words and check once.
        ok_ = false;
        return 0;
    }

    const QByteArray& bytes_;
    qsizetype at_;
    bool ok_ = true;
};

} // namespace

quint64 IconPack::sourceHash(QByteArrayView fileBytes) {
    return hashBytes(fileBytes, formatVersion);
}

QByteArray IconPack::write(const std::vector<Drawing>& drawings) {
    QByteArray body;
    for (const Drawing& drawing : drawings) {
        // Each side must be 1 to 1024 pixels and each key unique, or the constructor rejects the
        // whole pack.
        const QImage image = drawing.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        appendWord(body, quint32(drawing.key.size()));
        QByteArray key(drawing.key.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < drawing.key.size(); ++i)
            qToLittleEndian<quint16>(drawing.key[i].unicode(), key.data() + 2 * i);
        appendPadded(body, key.constData(), key.size());
        appendWord(body, quint32(drawing.sourceHash));
        appendWord(body, quint32(drawing.sourceHash >> 32));
        appendWord(body, quint32(drawing.kind));
        appendWord(body, quint32(image.width()));
        appendWord(body, quint32(image.height()));
        // Gathered without gaps between rows, so padding comes once per drawing: a 3 by 3 coverage
        // takes 9 bytes, padded to 12.
        QByteArray pixels;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (drawing.kind == Kind::coverage)
                    pixels.append(char(qAlpha(line[x])));
                else
                    appendWord(pixels, line[x]);
            }
        }
        appendPadded(body, pixels.constData(), pixels.size());
    }
    QByteArray pack(magic, sizeof magic);
    appendWord(pack, formatVersion);
    appendWord(pack, quint32(drawings.size()));
    const quint64 hash = hashBytes(body);
    appendWord(pack, quint32(hash));
    appendWord(pack, quint32(hash >> 32));
    return pack + body;
}

IconPack::IconPack(const QByteArray& pack) {
    if (pack.size() < headerSize || std::memcmp(pack.constData(), magic, sizeof magic) != 0)
        return;
    const char* p = pack.constData();
    if (qFromLittleEndian<quint32>(p + 8) != formatVersion ||
        qFromLittleEndian<quint64>(p + 16) != hashBytes(QByteArrayView(pack).sliced(headerSize)))
        return;
    const quint32 count = qFromLittleEndian<quint32>(p + 12);
    QHash<QString, Entry> drawings;
    Cursor in(pack, headerSize);
    for (quint32 i = 0; i < count && in.ok(); ++i) {
        const quint32 keyLength = in.word();
        const qsizetype keyAt = in.at();
        // Checked before the key is allocated, so a false length cannot ask for more memory than
        // the pack's own size justifies.
        if (!in.skip(quint64(keyLength) * 2))
            break;
        QString key(qsizetype(keyLength), Qt::Uninitialized);
        for (quint32 k = 0; k < keyLength; ++k)
            key[k] = QChar(qFromLittleEndian<quint16>(p + keyAt + 2 * qsizetype(k)));
        // Read in a statement of its own: two word() calls in one expression could run in either
        // order.
        const quint64 low = in.word();
        const quint64 hash = quint64(in.word()) << 32 | low;
        const quint32 kind = in.word();
        const quint32 width = in.word();
        const quint32 height = in.word();
        // Words past the end read as 0, so a cut drawing is refused here too.
        if (kind > quint32(Kind::colour) || width == 0 || height == 0 || width > largestSide ||
            height > largestSide)
            return;
        const qsizetype pixels = in.at();
        const quint64 size = quint64(width) * height * (kind == quint32(Kind::colour) ? 4 : 1);
        if (!in.skip(size))
            break;
        drawings.insert(key, {hash, Kind(kind), int(width), int(height), pixels});
    }
    // The count lies outside the hashed body, so it is checked here. A repeated key replaces its
    // entry and leaves the map short of the count.
    if (!in.ok() || !in.atEnd() || quint32(drawings.size()) != count)
        return;
    // Kept whole, header included, since the entries' offsets count from the pack's first byte.
    bytes_ = pack;
    drawings_ = std::move(drawings);
}

QImage IconPack::image(const QString& key, quint64 sourceHash) const {
    const auto it = drawings_.constFind(key);
    if (it == drawings_.cend() || it->sourceHash != sourceHash)
        return {};
    QImage image(it->width, it->height, QImage::Format_ARGB32_Premultiplied);
    const auto* pixels = reinterpret_cast<const uchar*>(bytes_.constData()) + it->pixels;
    for (int y = 0; y < it->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < it->width; ++x) {
            const size_t at = size_t(y) * size_t(it->width) + size_t(x);
            // An alpha of 0x80 becomes 0x80000000, half-covered black, already premultiplied as
            // its colours are 0.
            line[x] = it->kind == Kind::coverage ? QRgb(pixels[at]) << 24
                                                 : qFromLittleEndian<quint32>(pixels + 4 * at);
        }
    }
    return image;
}

} // namespace keyquill
