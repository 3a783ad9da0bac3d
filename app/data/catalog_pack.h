#pragma once

#include "base/result.h"
#include "data/catalog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace keyquill {

class CatalogText;

// The packed catalog: everything Catalog builds when it reads its three JSON files, in a binary
// file made at build time ("assets/data/catalog.pack", beside them), so that the start reads
// it at a small fraction of the cost of parsing and checking the JSON. The units of lessons and
// poems are not in it: they are built on use from the text of catalog.json, as after a JSON
// load. The JSON files stay the source: the pack records a hash of their bytes and is used only
// beside the very files it was made from.
//
// The file is a header of 32 bytes and a body of 32-bit words, every number little-endian:
//   0   8 bytes  "KQCPACK\n"
//   8   u32      formatVersion
//   12  u32      the body's length in words
//   16  u64      sourceHash of the three JSON files
//   24  u64      hashBytes of the body
//   32  body:
//     strings    count, how many of them are shared, count + 1 offsets into the UTF-16 text
//                (the first 0, the last its length), the text padded to a whole word: every
//                distinct text of the catalog once, named below by its number; the shared
//                ones, used more than once, come first
//     levels     count; each: id, title, subtitle, textbook id, textbook title, script, speed
//                and spawn scale (the bits of a double, low word first), words (count; each:
//                text, pinyin, display pinyin, whether Chinese)
//     textbooks  the Chinese, then the English ones, in the catalog's order: count; each: id,
//                title, grade, term, levels (count; each the number of one in the levels)
//     lessons    count; each: id, mode, title, subtitle, difficulty, text, characters to type
//     poems      count; each: id, lesson id, title, author, dynasty, form, difficulty, lines
//                (count; each a text), text, characters to type
//     pinyin     count; each: character, pinyin
//     characters whose pinyin is not a string: count; each a text
// Enumerations are their numbers, flags 0 or 1. A text is the number of its string times two,
// plus one at the string's last use, where the reader may hand over a shared string itself.
class CatalogPack {
public:
    static constexpr quint32 formatVersion = 1;
    static constexpr qsizetype headerSize = 32;

    // The hash of the three JSON files' bytes that a pack records (`gameTextbooks` empty for a
    // missing file).
    static quint64 sourceHash(QByteArrayView catalog, QByteArrayView pinyin,
                              QByteArrayView gameTextbooks);

    // The pack of the three files' contents, loaded by Catalog::fromBytes; its error when the
    // loader rejects them.
    static Result<QByteArray> pack(const QByteArray& catalog, const QByteArray& pinyin,
                                   const QByteArray& gameTextbooks);
    // The pack of `catalog`, recording `sourceHash` as the hash of its sources.
    static QByteArray write(const Catalog& catalog, quint64 sourceHash);

    // The catalog in `pack`, or none unless it is a whole, undamaged pack of this format made
    // from sources of hash `sourceHash`: its body must match its hash, and every count, number
    // and offset is checked against the bytes there are, so a cut or damaged pack reads as none
    // and never reads outside `pack`. The catalog keeps `text`, the text of catalog.json, from
    // which its lessons' and poems' units are built on use, and `articleReadings`, as
    // Catalog::fromBytes does. `pack` must outlive the call only.
    static CatalogPtr read(QByteArrayView pack, quint64 sourceHash,
                           std::shared_ptr<const CatalogText> text,
                           LazyArticleReadingsPtr articleReadings);
    // The catalog in "assets/data/catalog.pack" under `assetRoot` when that file is there and
    // was made from the JSON files beside it, `text` being their catalog.json; else none. The
    // files are mapped for the hash, and the pages of a mapped `text` are let go afterwards.
    static CatalogPtr readBeside(const QString& assetRoot,
                                 const std::shared_ptr<const CatalogText>& text,
                                 LazyArticleReadingsPtr articleReadings);
};

} // namespace keyquill
