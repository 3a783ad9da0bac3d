// Renders the on-screen keyboard offscreen to PNG files for a person to look at: the four
// variants in light and dark at the practice screen's sizes and a small one, with the next
// key and Shift lit and a wrong key flashing, and the variant menu open.
//
//   keyboard_screenshots <output folder>
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/keyboard_variant_menu.h"
#include "ui/keyboard_variant_picker.h"
#include "ui/theme_change.h"
#include "ui/virtual_keyboard.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

// The keyboard on the page background, as the practice screen shows it.
class Page final : public QWidget {
public:
    Page() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        keyboard = new VirtualKeyboard(this);
        keyboard->setLookDuration(0);
        layout->addWidget(keyboard);
    }
    VirtualKeyboard* keyboard;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), activePalette().canvas);
    }
};

bool save(const QImage& image, const QString& path) {
    const bool ok = image.save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    installApplicationFont();
    AppTheme theme;
    theme.setAnimated(false);

    Page page;
    followTheme(theme, &page);
    page.show();
    QTest::qWait(20);
    bool ok = true;
    const QSize sizes[] = {{1280, 220}, {960, 220}, {400, 200}};
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        theme.apply(mode, QStringLiteral("default"), 1.0);
        const QString modeName = appearanceModeName(mode);
        for (const KeyboardVariant variant : allKeyboardVariants) {
            page.keyboard->setVariant(variant);
            for (const QSize& size : sizes) {
                page.resize(size + QSize(32, 32));
                page.keyboard->setKeys(QStringLiteral("A"), true, QStringLiteral("q"));
                QTest::qWait(10);
                ok &= save(page.grab().toImage(),
                           QStringLiteral("%1/keyboard-%2-%3-%4x%5.png")
                               .arg(out, modeName, keyboardVariantName(variant))
                               .arg(size.width())
                               .arg(size.height()));
            }
        }
        // The variant menu open below its button, drawn over the page where it would stand.
        page.keyboard->setVariant(KeyboardVariant::compact87);
        page.resize(1280 + 32, 220 + 32 + 180);
        page.keyboard->setKeys(QStringLiteral("!"), false, std::nullopt);
        QTest::qWait(10);
        KeyboardVariantPicker* picker = page.keyboard->picker();
        picker->showMenu();
        QTest::qWait(20);
        QImage shot = page.grab().toImage();
        if (KeyboardVariantMenu* menu = picker->menu()) {
            QPainter p(&shot);
            p.drawPixmap(page.mapFromGlobal(menu->pos()), menu->grab());
            p.end();
            menu->close();
        }
        ok &= save(shot, QStringLiteral("%1/keyboard-%2-menu.png").arg(out, modeName));

        // The settings screen's picker alone, at a larger interface text size.
        theme.apply(mode, QStringLiteral("cute"), 1.25);
        page.keyboard->setVariant(KeyboardVariant::compact68);
        page.resize(810 + 32, 285 + 32);
        page.keyboard->setKeys(QStringLiteral("j"), false, std::nullopt);
        QTest::qWait(10);
        ok &= save(page.grab().toImage(),
                   QStringLiteral("%1/keyboard-%2-cute-1.25.png").arg(out, modeName));
    }
    return ok ? 0 : 1;
}
