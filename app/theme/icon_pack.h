#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QImage>
#include <QString>

#include <vector>

namespace keyquill {

// The drawings of the first frame's icons and logos, made at build time from the shipped SVG
// files by the icons' own drawing code (tools/icon_pack) and shipped beside them
// ("assets/icons/drawn.pack"), so that the start shows them without parsing and drawing the
// files. The files stay the source: each drawing records a hash of its file's bytes and is used
// only while the file is still those bytes; anything the pack lacks is drawn from its file.
//
// The file is a header of 24 bytes and a body of 32-bit words, every number little-endian:
//   0   8 bytes  "KQIPACK\n"
//   8   u32      formatVersion
//   12  u32      the number of drawings
//   16  u64      hashBytes of the body
//   24  body, each drawing:
//         the key's length in UTF-16 code units, the key (padded to a whole word), the source's
//         hash (sourceHash, low word first), the kind, the width and the height in pixels, then
//         the pixels: for a coverage one byte of alpha each, for a colour drawing one
//         premultiplied ARGB word each, padded to a whole word
class IconPack {
public:
    static constexpr quint32 formatVersion = 1;
    static constexpr qsizetype headerSize = 24;

    // What a drawing keeps: the coverage of an icon (black strokes, tinted on use: only the
    // alpha is kept), or a drawing in colour (the logo).
    enum class Kind : quint32 { coverage = 0, colour = 1 };

    struct Drawing {
        QString key;            // as the icons' cache names it ("house:16", "logo:34:9")
        quint64 sourceHash = 0; // sourceHash of the file it was drawn from
        Kind kind = Kind::coverage;
        QImage image; // premultiplied ARGB32
    };

    // The hash a drawing records of the bytes of the file it was drawn from.
    static quint64 sourceHash(QByteArrayView fileBytes);

    static QByteArray write(const std::vector<Drawing>& drawings);

    // The drawings of `pack`, none unless it is a whole, undamaged pack of this format: its
    // body must match its hash, and every length is checked against the bytes there are, so
    // that a cut or damaged pack reads as empty and is never read outside. The pack's bytes are
    // kept (shared, not copied).
    explicit IconPack(const QByteArray& pack);
    IconPack() = default;

    bool isEmpty() const { return drawings_.isEmpty(); }
    qsizetype size() const { return drawings_.size(); }
    // The drawing named `key` when it was drawn from a file whose bytes hash to `sourceHash`,
    // as premultiplied ARGB32 (a coverage is black); a null image otherwise.
    QImage image(const QString& key, quint64 sourceHash) const;

private:
    struct Entry {
        quint64 sourceHash;
        Kind kind;
        int width, height;
        qsizetype pixels; // offset in bytes_
    };
    QByteArray bytes_;
    QHash<QString, Entry> drawings_;
};

} // namespace keyquill
