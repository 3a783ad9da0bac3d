// Renders the free typing screen offscreen to PNG files for a person to look at: without
// entries, with three entries of mixed Chinese and English text on each of the five papers, the
// guide dialog and the delete question, light and dark, at 1440 × 900 and 960 × 640.
//
//   writing_screenshots <output folder>
#include "shell/root_shell.h"
#include "store/app_store.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "ui/choice_chip.h"
#include "ui/confirm_dialog.h"
#include "writing/free_typing_screen.h"
#include "writing/paper_editor.h"
#include "writing/writing_guide_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

using namespace keyquill;

namespace {

// Both strings are UTF-16 literals, which is why they go through QString::fromUtf16 before they
// reach the store.
struct Sample {
    const char16_t* title;
    const char16_t* text;
};

// Oldest first: the last one made is at the top of the list and open.
constexpr Sample samples[] = {
    {u"", u"今天学会了 touch typing 的基本指法。\n手指放在 ASDF 和 JKL; 上。"},
    {u"周末日记", u"周末我们去了 Science Museum，看到了很多 robots。It was fun.\n"
                  u"回家以后写了这篇日记——真开心……"},
    {u"我的 English 作文", u"我最喜欢的季节是秋天。Autumn is cool and bright.\n"
                           u"秋天的树叶是金黄色的，像 a golden carpet 铺在路上。\n"
                           u"我和 Tom 一起去公园，我们捡了 12 片叶子。"},
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/writing"));
    // Declared after the QApplication so that it is destroyed first: widgets must not outlive the
    // application object.
    test::StoreRoot fixture;
    RootShell* shell = test::showShell(fixture, {1440, 900});
    QWidget& root = fixture.root();
    AppStore& store = fixture.store();
    bool ok = true;
    // Waits a little longer than the chip tint lasts, so that the grab doesn't catch a
    // half-changed colour. A failed write only clears ok, and the remaining pictures are still
    // made.
    const auto save = [&](QWidget& widget, const QString& name) {
        QTest::qWait(ChoiceChip::tintMs + 60);
        const QString path = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!widget.grab().save(path)) {
            qWarning("could not write %s", qPrintable(path));
            ok = false;
        }
    };
    // Goes by way of the home route so that the second navigate is a change of route even when the
    // typing screen is already showing. Both waits outlast the cross fade. The result is null if
    // the shell's content is some other screen.
    const auto open = [&]() -> FreeTypingScreen* {
        shell->navigate(HomeRoute{});
        QTest::qWait(RootShell::crossFadeMs + 40);
        shell->navigate(FreeTypingRoute{});
        QTest::qWait(RootShell::crossFadeMs + 80);
        return qobject_cast<FreeTypingScreen*>(shell->content());
    };

    // With five papers, one pass writes 10 pictures: empty, five papers, typing, large, guide and
    // delete. Two modes at two sizes make 40.
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
        const QString theme = appearanceModeName(mode);
        for (const QSize size : {QSize(1440, 900), QSize(960, 640)}) {
            root.resize(size);
            // Only the width goes into the name, as in "-960" at the end, so two sizes of equal
            // width would overwrite each other's files.
            const QString suffix = QStringLiteral("-%1-%2").arg(theme).arg(size.width());
            // The store outlives each pass, so the previous pass's entries must go before the
            // empty picture. The loop runs over a copy because deleting changes the store's own
            // list.
            for (const WritingEntry& entry : std::vector(store.writingEntries()))
                store.deleteWritingEntry(entry.id);
            store.setWritingPaper(WritingPaper::tianzige);
            store.setWritingTextScale(1.0);
            if (!open())
                return 1;
            save(root, QStringLiteral("writing-empty") + suffix);

            for (const Sample& sample : samples) {
                const WritingEntry made = store.createWritingEntry();
                // copyWith takes the text before the title, the reverse of the field order in
                // Sample.
                store.saveWritingEntry(made.copyWith(QString::fromUtf16(sample.text),
                                                     QString::fromUtf16(sample.title),
                                                     made.updatedAt));
            }
            // The paper is set before the screen is reopened, so each picture shows a screen
            // entered with that paper.
            for (const WritingPaper paper : allWritingPapers) {
                store.setWritingPaper(paper);
                FreeTypingScreen* screen = open();
                if (!screen)
                    return 1;
                save(root, QStringLiteral("writing-%1").arg(writingPaperName(paper)) + suffix);
            }
            FreeTypingScreen* screen = open();
            // Typing in progress: the status and footer show the pending save.
            store.setWritingPaper(WritingPaper::tianzige);
            screen->editor()->continueWriting();
            // Edits the document at the text cursor, leaving a change that has not been saved yet.
            screen->editor()->field()->insertPlainText(QStringLiteral("\n新的一行"));
            save(root, QStringLiteral("writing-typing") + suffix);
            // Must follow the picture, which is meant to show the save still pending.
            screen->save();

            // Changed with the screen left open; the scale goes back to 1.0 before the dialogs are
            // pictured.
            store.setWritingTextScale(1.45);
            save(root, QStringLiteral("writing-large") + suffix);
            store.setWritingTextScale(1.0);

            WritingGuideDialog* guide = screen->openGuide();
            // Grabs the dialog alone, without the window behind it.
            save(*guide, QStringLiteral("writing-guide") + suffix);
            guide->close();
            ConfirmDialog* question = screen->deleteEntry(store.writingEntries().front().id);
            save(*question, QStringLiteral("writing-delete") + suffix);
            // Answers no, so the entry stays until the next pass clears the list.
            question->reject();
        }
    }
    return ok ? 0 : 1;
}
