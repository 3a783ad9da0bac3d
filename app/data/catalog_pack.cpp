/*
 * Turns a built catalog into one run of 32-bit words and rebuilds an equal catalog from it.
 * PackWriter gathers the words and numbers the texts, and its finish() puts the header and string
 * table in front; PackReader takes the words back one by one. Nothing in the body names its
 * fields, so write() and read() must go through the same fields in the same order, and a change to
 * that order needs a new formatVersion. Reading errors are not reported where they happen: the
 * reader stays failed and read() drops the whole catalog at its end. readBeside() maps the files,
 * hashes the sources and passes the pack to read().
 */
#include "data/catalog_pack.h"

#include "data/byte_hash.h"
#include "data/catalog_text.h"
#include "models/text_util.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace keyquill {

namespace {

// Spelled out as characters so that there is no closing zero: sizeof is exactly the 8 bytes that
// precede the version at offset 8.
constexpr char magic[8] = {'K', 'Q', 'C', 'P', 'A', 'C', 'K', '\n'};

// The words of a body, with every text put in its string table once.
class PackWriter {
public:
    void word(quint32 w) { words_.push_back(w); }
    // Negative values wrap and come back through the signed cast in PackReader::integer(): -1 is
    // stored as 0xFFFFFFFF.
    void integer(int v) { word(quint32(v)); }
    void flag(bool v) { word(v ? 1 : 0); }
    // Stores the bit pattern, so the value returns exactly, without rounding through text: 1.0 is
    // written as the words 0 and 0x3FF00000.
    void number(double v) {
        const auto bits = std::bit_cast<quint64>(v);
        word(quint32(bits));
        word(quint32(bits >> 32));
    }
    void count(size_t n) { word(quint32(n)); }
    // Names the string by its number in the order of first use until finish() renumbers it.
    void string(const QString& s) {
        // The number is also the index into strings_ and uses_, which grow together with this
        // table.
        auto it = numbers_.constFind(s);
        if (it == numbers_.cend()) {
            it = numbers_.insert(s, quint32(strings_.size()));
            strings_.push_back(s);
            uses_.push_back(0);
        }
        ++uses_[*it];
        // Taken before the word is pushed, so it is the index of that very word, which finish()
        // later rewrites in place.
        references_.push_back(words_.size());
        word(*it);
    }

    // The header, the string table, then the words written.
    QByteArray finish(quint64 sourceHash) {
        // The strings used more than once come first, those used once after them, each in the
        // order of first use, so that the reader reads the texts it makes at their use from
        // start to end.
        std::vector<quint32> renumbered(strings_.size());
        // Points into strings_, which must not grow while these pointers are in use.
        std::vector<const QString*> order;
        order.reserve(strings_.size());
        // Two passes over the first-use order, shared strings first. For the texts A B C B the
        // first-use numbers are A 0, B 1, C 2; only B is used twice, so B becomes 0, A 1 and C 2.
        for (const bool shared : {true, false}) {
            for (size_t i = 0; i < strings_.size(); ++i) {
                if ((uses_[i] > 1) == shared) {
                    renumbered[i] = quint32(order.size());
                    order.push_back(&strings_[i]);
                }
            }
        }
        const auto sharedCount = quint32(
            std::count_if(uses_.begin(), uses_.end(), [](quint32 uses) { return uses > 1; }));
        // A text is its string's number times two, plus one at the string's last use.
        std::vector<bool> seen(strings_.size());
        // Walking backwards, the first meeting with a string is its last use. A B C B, renumbered
        // as above, becomes the words 3, 0, 5, 1: only the second B carries the last-use bit of
        // the shared string.
        for (auto it = references_.rbegin(); it != references_.rend(); ++it) {
            quint32& reference = words_[*it];
            // Each reference is visited once, so the word still holds its first-use number here.
            const quint32 number = renumbered[reference];
            reference = number << 1 | (seen[number] ? 0 : 1);
            seen[number] = true;
        }

        std::vector<quint32> body;
        body.push_back(quint32(order.size()));
        body.push_back(sharedCount);
        // Offsets count UTF-16 units, and string i runs from offset i to offset i + 1. The strings
        // "ab" and "c" give 0, 2, 3.
        quint32 offset = 0;
        body.push_back(offset);
        for (const QString* s : order) {
            offset += quint32(s->size());
            body.push_back(offset);
        }
        std::vector<char16_t> text;
        // One unit more than the texts need, for the padding below.
        text.reserve(offset + 1);
        for (const QString* s : order)
            for (QChar c : *s)
                text.push_back(c.unicode());
        // Two units fill a word, so an odd length gets a zero unit that no offset covers.
        if (text.size() % 2)
            text.push_back(0);
        // The earlier unit goes into the low half. Written little-endian, the units then lie one
        // after another in the file, which lets the reader copy a string as one block.
        for (size_t i = 0; i < text.size(); i += 2)
            body.push_back(quint32(text[i]) | quint32(text[i + 1]) << 16);
        // Only now, as the references in these words had to be rewritten first.
        body.insert(body.end(), words_.begin(), words_.end());

        // May start uninitialized because the five header fields fill all 32 bytes and the loop
        // below fills the rest.
        QByteArray out(CatalogPack::headerSize + qsizetype(body.size()) * 4, Qt::Uninitialized);
        auto* p = reinterpret_cast<uchar*>(out.data());
        std::memcpy(p, magic, sizeof magic);
        qToLittleEndian<quint32>(CatalogPack::formatVersion, p + 8);
        qToLittleEndian<quint32>(quint32(body.size()), p + 12);
        qToLittleEndian<quint64>(sourceHash, p + 16);
        for (size_t i = 0; i < body.size(); ++i)
            qToLittleEndian<quint32>(body[i], p + CatalogPack::headerSize + 4 * i);
        // Taken over the finished bytes, so it must follow the loop that writes the body.
        qToLittleEndian<quint64>(hashBytes(QByteArrayView(out).sliced(CatalogPack::headerSize)),
                                 p + 24);
        return out;
    }

private:
    QHash<QString, quint32> numbers_;
    std::vector<QString> strings_;
    // How often each string was named; above 1 makes it shared.
    std::vector<quint32> uses_;
    std::vector<quint32> words_;
    std::vector<size_t> references_; // where in `words_` a string is named
};

// Reads the words of a body. A read past the end, a count larger than the words left could
// hold or a number out of its range marks the reader failed; from then on every read gives
// zero or an empty text, so that the reading runs out quickly and the caller checks once.
class PackReader {
public:
    // Borrows the bytes. The range must be a whole number of words for atEnd() to be reached
    // exactly; CatalogPack::read() checks this against the header.
    PackReader(const uchar* begin, const uchar* end)
        : at_(begin)
        , end_(end) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == end_; }

    quint32 word() {
        if (!has(1))
            return fail();
        const auto w = qFromLittleEndian<quint32>(at_);
        at_ += 4;
        return w;
    }
    int integer() { return int(qint32(word())); }
    double number() {
        // Read in a statement of its own: the operands of | have no fixed order of evaluation, and
        // the low word comes first.
        const quint64 low = word();
        return std::bit_cast<double>(quint64(word()) << 32 | low);
    }
    bool flag() { return below(2) == 1; }
    // A number below `limit`.
    quint32 below(size_t limit) {
        // A limit of 0 refuses every word, so a textbook that names a level fails when there are
        // no levels.
        const quint32 w = word();
        return w < limit ? w : fail();
    }
    // The number of items that follow, each at least `wordsEach` words long.
    quint32 count(quint32 wordsEach) {
        // Checked before the caller sizes a vector by it, so a wild count cannot ask for a huge
        // allocation. The product is formed in 64 bits: 0x80000000 items of 2 words would wrap to
        // 0 in 32.
        const quint32 n = word();
        return has(quint64(n) * wordsEach) ? n : fail();
    }

    // Reads the string table, which comes first, and makes its shared strings.
    void strings() {
        // Each string has at least one offset word, hence the 1; the extra closing offset is
        // covered by the check below.
        count_ = count(1);
        const quint32 shared = word();
        if (shared > count_ || !has(quint64(count_) + 1)) {
            // After a failure here all later counts read as zero, so no text is requested from a
            // table that was not set up.
            fail();
            return;
        }
        offsets_ = at_;
        at_ += 4 * (size_t(count_) + 1);
        // The last offset is the length of the whole text.
        length_ = offset(count_);
        // Rounds up to whole words: 3 units need 2 words. The sum is made in 64 bits so that the
        // largest length cannot wrap.
        if (offset(0) != 0 || !has((quint64(length_) + 1) / 2)) {
            fail();
            return;
        }
        text_ = at_;
        at_ += 4 * ((size_t(length_) + 1) / 2);
        shared_.reserve(shared);
        // Stops at the first bad offset pair, which make() reports by failing the reader.
        for (quint32 i = 0; i < shared && ok_; ++i)
            shared_.push_back(make(i));
    }

    // A text: a shared string (handed over at its last use), or one made now from the table.
    QString string() {
        // The low bit marks the last use and the rest is the string's number, so the word 5 is
        // string 2 at its last use.
        const quint32 w = word();
        const quint32 n = w >> 1;
        // Moving out empties the slot, which works only because the texts are read in the order
        // they were written: nothing names the string after its last use. An unshared string has
        // no slot, and its bit is ignored.
        if (n < shared_.size())
            return w & 1 ? std::move(shared_[n]) : shared_[n];
        if (n < count_)
            return make(n);
        fail();
        return QString();
    }
    // A text of one code point, that code point; any other text fails the read. Makes no
    // string.
    char32_t character() {
        // The last-use bit is dropped, since a shared string is only looked at here and stays in
        // its slot.
        const quint32 n = word() >> 1;
        std::optional<char32_t> c;
        if (n < shared_.size()) {
            c = soleCodePoint(shared_[n]);
        } else if (n < count_) {
            const quint32 from = offset(n);
            const quint32 to = offset(n + 1);
            // One code point takes one unit, or two as a surrogate pair, so a longer text is
            // refused before anything is copied into the two-unit buffer. The offsets are checked
            // here because this path does not go through make().
            if (from <= to && to <= length_ && to - from <= 2) {
                char16_t units[2] = {};
                for (quint32 i = from; i < to; ++i)
                    units[i - from] = qFromLittleEndian<char16_t>(text_ + 2 * size_t(i));
                c = soleCodePoint(QStringView(units, qsizetype(to - from)));
            }
        }
        if (!c)
            fail();
        return c.value_or(0);
    }

private:
    // Divides the bytes left instead of multiplying the words asked for, so a large request cannot
    // overflow.
    bool has(quint64 words) const { return words <= quint64(end_ - at_) / 4; }
    // Jumping to the end makes every later word() fail too. atEnd() is then true as well, so a
    // caller must ask ok() and not rely on atEnd() alone.
    quint32 fail() {
        ok_ = false;
        at_ = end_;
        return 0;
    }
    // Does not check `i`, which must be at most count_.
    quint32 offset(quint32 i) const { return qFromLittleEndian<quint32>(offsets_ + 4 * size_t(i)); }

    // String n of the table: one allocation and one copy.
    QString make(quint32 n) {
        const quint32 from = offset(n);
        const quint32 to = offset(n + 1);
        // The offsets are checked pair by pair as strings are made, not when the table is read.
        if (from > to || to > length_) {
            fail();
            return QString();
        }
        // Uninitialized because the copy fills it. The result owns its characters, so nothing in
        // the catalog points into the pack.
        QString s(qsizetype(to - from), Qt::Uninitialized);
        std::memcpy(s.data(), text_ + 2 * size_t(from), 2 * size_t(to - from));
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            for (QChar& c : s)
                c = QChar(qbswap(c.unicode()));
        }
        return s;
    }

    const uchar* at_;
    const uchar* end_;
    bool ok_ = true;
    quint32 count_ = 0;
    quint32 length_ = 0; // of the text, in UTF-16 code units
    const uchar* offsets_ = nullptr;
    const uchar* text_ = nullptr;
    // Filled by strings(); a slot is left empty once string() has handed its text over.
    std::vector<QString> shared_; // the strings used more than once
};

// Levels are found by address, so a book must hold the same objects as the catalog's level list;
// an unknown level would be written as number 0.
void writeTextbooks(PackWriter& out, const std::vector<GameTextbook>& books,
                    const QHash<const GameLevel*, quint32>& levelNumbers) {
    out.count(books.size());
    for (const GameTextbook& book : books) {
        out.string(book.id);
        out.string(book.title);
        out.integer(book.grade);
        out.integer(book.term);
        out.count(book.levels.size());
        for (const GameLevelPtr& level : book.levels)
            out.word(levelNumbers.value(level.get()));
    }
}

std::vector<GameTextbook> readTextbooks(PackReader& in, GameScript script,
                                        const std::vector<GameLevelPtr>& levels) {
    // At least 5 words each: id, title, grade, term and the count of levels.
    std::vector<GameTextbook> books(in.count(5));
    for (GameTextbook& book : books) {
        book.id = in.string();
        book.title = in.string();
        book.grade = in.integer();
        book.term = in.integer();
        // The script is not stored with a book; it follows from which of the two lists is being
        // read.
        book.script = script;
        book.levels.resize(in.count(1));
        for (GameLevelPtr& level : book.levels) {
            // On failure below() gives 0, which is no valid index when there are no levels, so the
            // reader is asked before indexing. The level then stays null, in a catalog that read()
            // discards.
            const quint32 n = in.below(levels.size());
            if (in.ok())
                level = levels[n];
        }
    }
    return books;
}

// A file's bytes, mapped read-only while it lives; empty for an empty file.
class MappedFile {
public:
    explicit MappedFile(const QString& path)
        : file_(path) {
        if (!file_.open(QIODevice::ReadOnly))
            return;
        // An empty file cannot be mapped, yet it counts as opened, which keeps it apart from one
        // that could not be read.
        if (file_.size() == 0) {
            opened_ = true;
            return;
        }
        if (const uchar* start = file_.map(0, file_.size())) {
            bytes_ = QByteArrayView(start, file_.size());
            opened_ = true;
        }
    }
    bool opened() const { return opened_; }
    QByteArrayView bytes() const { return bytes_; }

private:
    // Owns the mapping, so a view from bytes() must not be used after this object is gone.
    QFile file_;
    QByteArrayView bytes_;
    bool opened_ = false;
};

} // namespace

quint64 CatalogPack::sourceHash(QByteArrayView catalog, QByteArrayView pinyin,
                                QByteArrayView gameTextbooks) {
    // Chained: the hash of each file goes into the hash of the next, beginning with formatVersion.
    // A new version therefore changes the source hash as well.
    return hashBytes(gameTextbooks, hashBytes(pinyin, hashBytes(catalog, formatVersion)));
}

Result<QByteArray> CatalogPack::pack(const QByteArray& catalog, const QByteArray& pinyin,
                                     const QByteArray& gameTextbooks) {
    // No article readings are passed, as the pack does not hold them; read() is given them
    // separately.
    const Result<CatalogPtr> loaded = Catalog::fromBytes(catalog, pinyin, gameTextbooks);
    if (!loaded.ok())
        return Result<QByteArray>::failure(loaded.error());
    return write(**loaded, sourceHash(catalog, pinyin, gameTextbooks));
}

QByteArray CatalogPack::write(const Catalog& catalog, quint64 sourceHash) {
    PackWriter out;
    QHash<const GameLevel*, quint32> levelNumbers;
    out.count(catalog.levels_.size());
    for (const GameLevelPtr& level : catalog.levels_) {
        // The size before the insertion is the level's index in the list: 0 for the first, 1 for
        // the second. This needs the listed levels to be distinct objects.
        levelNumbers.insert(level.get(), quint32(levelNumbers.size()));
        out.string(level->id);
        out.string(level->title);
        out.string(level->subtitle);
        out.string(level->textbookID);
        out.string(level->textbookTitle);
        out.word(quint32(level->script));
        out.number(level->speedScale);
        out.number(level->spawnScale);
        out.count(level->words.size());
        for (const GameWord& word : level->words) {
            out.string(word.text);
            out.string(word.pinyin);
            out.string(word.displayPinyin);
            out.flag(word.isChinese);
        }
    }
    writeTextbooks(out, catalog.chineseTextbooks_, levelNumbers);
    writeTextbooks(out, catalog.englishTextbooks_, levelNumbers);

    out.count(catalog.lessons_.size());
    for (const LessonData& lesson : catalog.lessons_) {
        out.string(lesson.id());
        // Stored as the enumerator's number. Reordering the modes would give existing packs
        // another meaning while their hashes still match, so it needs a new formatVersion.
        out.word(quint32(lesson.mode()));
        out.string(lesson.title());
        out.string(lesson.subtitle());
        out.integer(lesson.difficulty());
        out.string(lesson.text());
        out.integer(lesson.characterCount());
    }
    out.count(catalog.poems_.size());
    for (const PoemData& poem : catalog.poems_) {
        out.string(poem.id());
        out.string(poem.lessonID());
        out.string(poem.title());
        out.string(poem.author());
        out.string(poem.dynasty());
        out.string(poem.form());
        out.integer(poem.difficulty());
        out.count(size_t(poem.lines().size()));
        for (const QString& line : poem.lines())
            out.string(line);
        out.string(poem.text());
        out.integer(poem.characterCount());
    }

    // In the order of the characters, not of the tables, whose order changes from one run to
    // the next: the same content gives the same pack.
    // (Sorted as texts, as the first packs were.)
    const auto sortedTexts = [](const auto& codePoints) {
        QStringList texts;
        for (const char32_t c : codePoints)
            texts << QString::fromUcs4(&c, 1);
        // Compares UTF-16 units, which differs from code point order beyond U+FFFF: U+20000 starts
        // with the unit D840 and so sorts before U+F900.
        texts.sort();
        return texts;
    };
    const QStringList characters = sortedTexts(catalog.pinyin_.keys());
    out.count(size_t(characters.size()));
    for (const QString& character : characters) {
        out.string(character);
        // Each text was made from a single code point just above, so it converts back to the key
        // it came from.
        out.string(catalog.pinyin_.value(*soleCodePoint(character)));
    }
    const QStringList invalid = sortedTexts(catalog.invalidPinyin_.values());
    out.count(size_t(invalid.size()));
    for (const QString& character : invalid)
        out.string(character);
    return out.finish(sourceHash);
}

CatalogPtr CatalogPack::read(QByteArrayView pack, quint64 sourceHash,
                             std::shared_ptr<const CatalogText> text,
                             LazyArticleReadingsPtr articleReadings) {
    // Must come first, as the checks below read fixed places in the header and slice the pack
    // after it.
    if (pack.size() < headerSize)
        return nullptr;
    const auto* p = reinterpret_cast<const uchar*>(pack.data());
    // The cheap comparisons come first; the body is hashed only when the header fits this format,
    // this length and these sources.
    if (std::memcmp(p, magic, sizeof magic) != 0 ||
        qFromLittleEndian<quint32>(p + 8) != formatVersion ||
        pack.size() - headerSize != qint64(qFromLittleEndian<quint32>(p + 12)) * 4 ||
        qFromLittleEndian<quint64>(p + 16) != sourceHash ||
        qFromLittleEndian<quint64>(p + 24) != hashBytes(pack.sliced(headerSize)))
        return nullptr;

    PackReader in(p + headerSize, p + pack.size());
    in.strings();
    // Plain new, because the constructor is private and open to this class as a friend but not to
    // make_shared.
    auto catalog = std::shared_ptr<Catalog>(new Catalog());
    catalog->articleReadings_ = std::move(articleReadings);

    // At least 11 words each: five texts, the script, two words for each of the two scales, and
    // the count of words.
    catalog->levels_.resize(in.count(11));
    for (GameLevelPtr& slot : catalog->levels_) {
        auto level = std::make_shared<GameLevel>();
        level->id = in.string();
        level->title = in.string();
        level->subtitle = in.string();
        level->textbookID = in.string();
        level->textbookTitle = in.string();
        level->script = GameScript(in.below(2));
        level->speedScale = in.number();
        level->spawnScale = in.number();
        level->words.resize(in.count(4));
        for (GameWord& word : level->words) {
            word.text = in.string();
            word.pinyin = in.string();
            word.displayPinyin = in.string();
            word.isChinese = in.flag();
        }
        slot = std::move(level);
    }
    // The levels have to be complete by now, since books refer to them by number and share the
    // same objects.
    catalog->chineseTextbooks_ = readTextbooks(in, GameScript::chinese, catalog->levels_);
    catalog->englishTextbooks_ = readTextbooks(in, GameScript::english, catalog->levels_);

    // Lesson and poem i are element i of their lists in catalog.json, whose units they build.
    {
        // The 7 words are id, mode, title, subtitle, difficulty, text and character count.
        const quint32 count = in.count(7);
        const UnitSourcePtr units = catalogUnits(text, "lessons", count);
        catalog->lessons_.reserve(count);
        // Asking ok() ends the loop at the first failure instead of adding empty lessons up to the
        // count.
        for (quint32 i = 0; i < count && in.ok(); ++i) {
            // Each field is read into a local first: the arguments of a call have no fixed order
            // of evaluation, and the words must be taken in the order written.
            QString id = in.string();
            const auto mode = PracticeMode(in.below(allPracticeModes.size()));
            QString title = in.string();
            QString subtitle = in.string();
            const int difficulty = in.integer();
            QString lessonText = in.string();
            const int characters = in.integer();
            catalog->lessons_.emplace_back(std::move(id), mode, std::move(title),
                                           std::move(subtitle), difficulty, std::move(lessonText),
                                           characters, LazyUnits{units, int(i)});
        }
    }
    {
        // Ten words at least: six texts, the difficulty, the count of lines, the whole text and
        // the character count.
        const quint32 count = in.count(10);
        const UnitSourcePtr units = catalogUnits(text, "poems", count);
        catalog->poems_.reserve(count);
        for (quint32 i = 0; i < count && in.ok(); ++i) {
            QString id = in.string();
            QString lessonID = in.string();
            QString title = in.string();
            QString author = in.string();
            QString dynasty = in.string();
            QString form = in.string();
            const int difficulty = in.integer();
            QStringList lines;
            const quint32 lineCount = in.count(1);
            lines.reserve(lineCount);
            for (quint32 j = 0; j < lineCount; ++j)
                lines.append(in.string());
            QString poemText = in.string();
            const int characters = in.integer();
            catalog->poems_.emplace_back(std::move(id), std::move(lessonID), std::move(title),
                                         std::move(author), std::move(dynasty), std::move(form),
                                         difficulty, std::move(lines), std::move(poemText),
                                         characters, LazyUnits{units, int(i)});
        }
    }

    {
        const quint32 count = in.count(2);
        catalog->pinyin_.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            // Read before the call below for the same reason of order: the character precedes its
            // pinyin.
            const char32_t character = in.character();
            catalog->pinyin_.emplace(character, in.string());
        }
    }
    {
        const quint32 count = in.count(1);
        catalog->invalidPinyin_.reserve(count);
        for (quint32 i = 0; i < count; ++i)
            catalog->invalidPinyin_.insert(in.character());
    }
    // Words left over are refused too, as they mean that the writer and this reader disagree about
    // the layout.
    if (!in.ok() || !in.atEnd())
        return nullptr;
    return catalog;
}

CatalogPtr CatalogPack::readBeside(const QString& assetRoot,
                                   const std::shared_ptr<const CatalogText>& text,
                                   LazyArticleReadingsPtr articleReadings) {
    const QDir data(QDir(assetRoot).filePath(QStringLiteral("assets/data")));
    const MappedFile pack(data.filePath(QStringLiteral("catalog.pack")));
    // The pack is tried first, so without one the other files are not opened at all.
    if (!pack.opened())
        return nullptr;
    const MappedFile pinyin(data.filePath(QStringLiteral("pinyin.json")));
    if (!pinyin.opened())
        return nullptr;
    // A missing game file is hashed as an empty one, as it was packed; one that cannot be
    // read is not the file the pack was made from.
    const MappedFile game(data.filePath(QStringLiteral("game_textbooks.json")));
    if (!game.opened() && QFile::exists(data.filePath(QStringLiteral("game_textbooks.json"))))
        return nullptr;
    const quint64 hash = sourceHash(text->bytes(), pinyin.bytes(), game.bytes());
    // Hashing has touched every page of the text, which is needed again only when units are built.
    text->releasePages();
    // The mappings end when this returns, which is fine for the catalog because read() copies all
    // texts out of the pack.
    return read(pack.bytes(), hash, text, std::move(articleReadings));
}

} // namespace keyquill
