// Renders the Chinese library and the article editor offscreen to PNG files for a person to
// look at: each tab empty and filled, the poem search with and without results, the editor new,
// editing, with each hint and with the red title counter, the card menu and the delete
// question; light and dark, at two window sizes.
//
//   library_screenshots <output folder>
#include "library/article_editor_dialog.h"
#include "library/chinese_library_screen.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/components.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

// The page the library sits on: the canvas, with the library in a scroll area as the picker
// holds it.
class Canvas final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The palette is looked up at each paint, so the canvas follows the theme changes between two
    // pictures.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), activePalette().canvas);
    }
};

// The short wait runs the event loop, so that pending layout and repaint work from a resize or
// theme change is done before the widget is grabbed. A failed write is reported and returned, and
// the caller carries on with the other pictures.
bool save(QWidget& widget, const QString& path) {
    QTest::qWait(30);
    const bool ok = widget.grab().save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

// The id doubles as the time in microseconds, used for both dates, so ids that differ by one give
// articles one microsecond apart. The id has to be a plain number; anything else converts to 0.
CustomArticle article(const QString& id, const QString& title, const QString& text) {
    const DateTime date = DateTime::fromMicros(id.toLongLong());
    return {id, title, text, date, date};
}

// Everything but lesson and speed is fixed, so repeated runs show the same cards. The record id
// comes from the lesson id, so a second record for one lesson would carry the same id.
PracticeRecord record(const QString& lessonID, double speed) {
    PracticeRecord r;
    r.id = lessonID + QStringLiteral("-r");
    r.date = DateTime::fromMicros(1'700'000'000'000'000);
    r.mode = PracticeMode::chinese;
    r.lessonID = lessonID;
    r.lessonTitle = lessonID;
    r.speed = speed;
    r.accuracy = 97;
    r.duration = 60;
    r.characters = 40;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/library"));

    // Created after the application object, which must exist before any widget. The widgets below
    // are children of its root and are deleted with it.
    test::StoreRoot fixture;
    auto* rootColumn = new QVBoxLayout(&fixture.root());
    rootColumn->setContentsMargins(0, 0, 0, 0);
    auto* canvas = new Canvas(&fixture.root());
    rootColumn->addWidget(canvas);
    auto* canvasColumn = new QVBoxLayout(canvas);
    canvasColumn->setContentsMargins(20, 20, 12, 0);
    auto* scroll = new QScrollArea(canvas);
    // Makes the page follow the viewport's width. Otherwise it would keep its own size and the two
    // window sizes would not show how the layout adapts.
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 8, 24);
    auto* library = new ChineseLibraryScreen(fixture.context(), page);
    pageColumn->addWidget(library);
    scroll->setWidget(page);
    styleScrollArea(scroll);
    canvasColumn->addWidget(scroll);
    fixture.root().show();

    bool ok = true;
    const std::pair<QSize, QString> sizes[] = {{{1280, 800}, QStringLiteral("1280")},
                                               {{960, 640}, QStringLiteral("960")}};
    // Writes four files for each name, one for each mode and size. It leaves the dark theme and
    // the 960 x 640 window behind, so later steps that need something else must set it themselves.
    auto shoot = [&](const QString& name) {
        for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
            fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
            for (const auto& [size, label] : sizes) {
                fixture.root().resize(size);
                // `ok` collects failures without stopping the loop. arg() with several values
                // fills all places in one pass, so a percent sign in the output folder is not
                // taken for a place mark.
                ok &= save(fixture.root(), QStringLiteral("%1/library-%2-%3-%4.png")
                                               .arg(out, name, appearanceModeName(mode), label));
            }
        }
    };
    // Dialogs keep their own size, so there are only two files for each name, one for each mode.
    auto shootDialog = [&](QWidget* dialog, const QString& name) {
        for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
            fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
            ok &= save(
                *dialog,
                QStringLiteral("%1/library-%2-%3.png").arg(out, name, appearanceModeName(mode)));
        }
    };

    // Empty store.
    library->setCurrentTab(ChineseTab::basics);
    // The empty pictures have to be taken before the store is filled further down, as nothing here
    // empties it again.
    shoot(QStringLiteral("basics-empty"));
    library->setCurrentTab(ChineseTab::mine);
    shoot(QStringLiteral("mine-empty"));
    library->setCurrentTab(ChineseTab::poems);
    shoot(QStringLiteral("poems-all"));
    library->searchField()->setText(QStringLiteral("明月"));
    shoot(QStringLiteral("poems-search"));
    // The search text stays in the field, so this picture shows both filters working together.
    library->selectDynasty(QStringLiteral("宋"));
    shoot(QStringLiteral("poems-search-song"));
    library->searchField()->setText(QStringLiteral("没有这首诗"));
    shoot(QStringLiteral("poems-no-result"));
    // Text and dynasty are both reset; otherwise the filled poems picture further down would still
    // be filtered.
    library->searchField()->clear();
    library->selectDynasty(PoemFilter::allDynasties());

    // Filled: records and articles.
    AppStore& store = fixture.store();
    const auto lessons = test::shippedCatalog()->lessonsFor(PracticeMode::chinese);
    // Every second lesson gets a record, so practised and unpractised cards stand side by side.
    // The speeds rise with the index: 60, 75, 90 and so on.
    for (size_t i = 0; i < lessons.size(); i += 2)
        store.addRecord(record(lessons[i].id(), 60 + double(i) * 7.5));
    // The first six poems get speeds from 88.5 to 93.5; the catalogue must hold at least that
    // many.
    for (size_t i = 0; i < 6; ++i)
        store.addRecord(record(test::shippedCatalog()->poems()[i].lessonID(), 88.5 + double(i)));
    store.saveArticle(article(QStringLiteral("1700000000000001"), QStringLiteral("春天的早晨"),
                              QStringLiteral("清晨，阳光洒进窗台。\n小鸟在枝头唱歌，花儿慢慢地张开"
                                             "了笑脸。我背上书包，走进明亮的教室。")));
    store.saveArticle(
        article(QStringLiteral("1700000000000002"),
                QStringLiteral("一个很长很长的标题，用来看看卡片上的标题会不会被好好地截断"),
                QStringLiteral("短文")));
    store.saveArticle(article(QStringLiteral("1700000000000003"), QStringLiteral("Mixed 中英 text"),
                              QStringLiteral("Hello 世界！This is a test 文章。")));
    // The lesson id is "custom-" followed by the id of the first article saved above, which ties
    // the record to that article.
    store.addRecord(record(QStringLiteral("custom-1700000000000001"), 72.5));
    library->setCurrentTab(ChineseTab::basics);
    shoot(QStringLiteral("basics-filled"));
    library->setCurrentTab(ChineseTab::poems);
    shoot(QStringLiteral("poems-filled"));
    library->setCurrentTab(ChineseTab::mine);
    shoot(QStringLiteral("mine-filled"));

    // The card menu over the first article.
    {
        fixture.theme().apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
        fixture.root().resize(1280, 800);
        QTest::qWait(30);
        // The menu has no parent and is never shown, so nothing lays it out; it is sized by hand
        // before being grabbed, and it goes away with this block.
        LibraryPopupMenu menu(
            {{QStringLiteral("编辑文章"), QStringLiteral("edit"), {}},
             {QStringLiteral("删除文章"), QStringLiteral("delete"), &AppColors::red}},
            {}, nullptr);
        menu.resize(menu.sizeHint());
        shootDialog(&menu, QStringLiteral("menu"));
    }
    {
        QWidget* dialog = library->confirmDelete(store.articles().front());
        QTest::qWait(30);
        shootDialog(dialog, QStringLiteral("delete-dialog"));
        // Closes the question without confirming it, because the editor cases below still need the
        // first article. The cast relies on confirmDelete() returning a QDialog.
        static_cast<QDialog*>(dialog)->reject();
    }

    // The editor.
    fixture.root().resize(1280, 800);
    // An empty title or body means that the field is left as the dialog filled it, which is how
    // the editing case keeps the article's own text.
    struct EditorCase {
        QString name;
        std::optional<CustomArticle> article;
        QString title, body;
    };
    const EditorCase editors[] = {
        {QStringLiteral("editor-new"), std::nullopt, {}, {}},
        {QStringLiteral("editor-editing"), store.articles().front(), {}, {}},
        {QStringLiteral("editor-body-hint"), std::nullopt, QStringLiteral("我的一段练习"),
         QStringLiteral("only latin 123，。")},
        {QStringLiteral("editor-red-counter"), std::nullopt, QString(45, u'长'),
         QStringLiteral("春眠不觉晓，处处闻啼鸟。")},
    };
    for (const EditorCase& c : editors) {
        // The root is the parent, but each dialog is deleted at the end of its turn, so no earlier
        // editor is still open while the next is pictured.
        auto* dialog = new ArticleEditorDialog(c.article, &fixture.root());
        if (!c.title.isEmpty())
            dialog->titleField()->setText(c.title);
        if (!c.body.isEmpty())
            dialog->bodyField()->setPlainText(c.body);
        dialog->show();
        QTest::qWait(30);
        shootDialog(dialog, c.name);
        delete dialog;
    }
    // One picture that could not be written is enough for a failing exit code, although the rest
    // have still been attempted.
    return ok ? 0 : 1;
}
