/*
 * Provides a root widget that starts loading the catalog when constructed and paints the status
 * text it holds. The load's continuation replaces that text and asks for a repaint; until then it
 * is empty and paintEvent shows the loading message instead.
 */
#include "main.h"

#include "data/catalog.h"
#include "services/debug_log.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QWidget>

namespace keyquill {

namespace {

// Shown until the application shell exists: the content that was loaded, or why it was not.
class RootView final : public QWidget {
public:
    explicit RootView(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        // Passing this as the context runs the continuation in the widget's thread, where status_
        // and update() may be touched, and drops it if the widget is destroyed first.
        Catalog::load().then(this, [this](const Result<CatalogPtr>& result) {
            if (result.ok()) {
                const auto& c = *result.value();
                status_ = QStringLiteral("%1 课 · %2 首诗词 · %3 册课本")
                              .arg(c.lessons().size())
                              .arg(c.poems().size())
                              .arg(c.chineseTextbooks().size() + c.englishTextbooks().size());
            } else {
                status_ = result.error();
                debugLog(result.error());
            }
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0xF6, 0xF7, 0xFB));
        QFont title = font();
        title.setPixelSize(40);
        title.setWeight(QFont::DemiBold);
        p.setFont(title);
        p.setPen(QColor(0x1F, 0x23, 0x33));
        // The two boxes leave a gap around the middle: at height 600 the title sits on the bottom
        // of a box 310 high, and the status starts at 320.
        const QRect top = rect().adjusted(0, 0, 0, -rect().height() / 2 + 10);
        p.drawText(top, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("KeyQuill"));
        QFont body = font();
        body.setPixelSize(16);
        p.setFont(body);
        p.setPen(QColor(0x6B, 0x72, 0x80));
        const QRect bottom = rect().adjusted(40, rect().height() / 2 + 20, -40, 0);
        p.drawText(bottom, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   status_.isEmpty() ? QStringLiteral("正在加载…") : status_);
    }

private:
    QString status_;
};

} // namespace

// A parent owns the new widget; without one the caller has to delete it.
QWidget* createRootView(QWidget* parent) { return new RootView(parent); }

} // namespace keyquill
