#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace keyquill::test {

// A throw-away asset root holding the three content files; a file given as none is absent.
class AssetFixture {
public:
    AssetFixture(const QByteArray& catalog, const std::optional<QByteArray>& pinyin,
                 const std::optional<QByteArray>& game) {
        QDir(dir_.path()).mkpath(QStringLiteral("assets/data"));
        write(QStringLiteral("catalog.json"), catalog);
        if (pinyin)
            write(QStringLiteral("pinyin.json"), *pinyin);
        if (game)
            write(QStringLiteral("game_textbooks.json"), *game);
    }
    QString root() const { return dir_.path(); }

    // Another file of assets/data, such as the tables of the user's articles.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.path() + QStringLiteral("/assets/data/") + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

private:
    QTemporaryDir dir_;
};

// A minimal valid game object: one English and one Chinese textbook, one level each.
inline QByteArray minimalGame() {
    return R"({"levels":[
  {"id":"en-1","title":"L1","subtitle":"s","textbookID":"en-3a","textbookTitle":"英语三年级上册",
   "script":"english","words":[{"text":"red","pinyin":"red","displayPinyin":"red","isChinese":false}],
   "speedScale":1,"spawnScale":1.5}],
 "textbooks":[
  {"id":"en-3a","title":"英语三年级上册","shortTitle":"三上","grade":3,"script":"english","levelIDs":["en-1"]},
  {"id":"zh-3a","title":"语文三年级上册","shortTitle":"三上","grade":3,"script":"chinese","levelIDs":[]}]})";
}

inline QByteArray lessonJson(const char* id, const char* mode, const char* unitsJson) {
    return QByteArray(R"({"id":")") + id + R"(","mode":")" + mode +
           R"(","title":"T","subtitle":"S","difficulty":1,"text":"x","units":)" + unitsJson + "}";
}

} // namespace keyquill::test
