/*
 * Shows the state of an update controller and offers the one action that fits it. The controller's
 * changed signal leads to refresh, which reads the state anew and sets the status line, the
 * button's label and action, and the visibility of the other parts. Clicks call the controller and
 * do not touch the card, so what is displayed follows from the controller alone. Two free
 * functions map the state to text, and the header paints the title and status itself.
 */
#include "settings/update_card.h"

#include "base/app_version.h"
#include "services/update_controller.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace keyquill {

// Being disabled is tested before the phase, so a disabled controller gives the same line in every
// phase. An idle one gives an empty string, which the header treats as having no second line.
QString updateStatusLine(const UpdateController& c) {
    if (!c.isEnabled())
        return QStringLiteral("当前版本未配置在线更新");
    // The release can be null, so its version is read only after the test and is otherwise empty.
    const QString version = c.release() ? c.release()->version : QString();
    // There is no default, so a compiler that checks enum switches can point out a phase added
    // later. The return after the switch covers values outside the listed ones.
    switch (c.phase()) {
    case UpdatePhase::idle:
        return {};
    case UpdatePhase::checking:
        return QStringLiteral("正在检查更新…");
    case UpdatePhase::current:
        return QStringLiteral("已是最新版本");
    case UpdatePhase::available:
        return QStringLiteral("发现新版本 v") + version;
    case UpdatePhase::downloading:
        return QStringLiteral("正在下载 v") + version + QStringLiteral("…");
    case UpdatePhase::ready:
        return u'v' + version + QStringLiteral(" 已下载 · 安装后将重新启动");
    case UpdatePhase::opening:
        return QStringLiteral("正在打开安装包…");
    case UpdatePhase::checkFailed:
        return QStringLiteral("检查更新失败，请稍后重试。");
    case UpdatePhase::downloadFailed:
        return QStringLiteral("安装包下载或校验失败，请重试。");
    case UpdatePhase::openFailed:
        return QStringLiteral("无法打开安装包，请重试。");
    }
    return {};
}

// Downloading shares the label of available, so the text stays put when a download starts. A
// failed check goes back to the plain check label, while a failed download or opening names the
// retry. These labels must agree with the actions chosen in AppUpdateCard::refresh.
QString updateButtonLabel(UpdatePhase phase) {
    switch (phase) {
    case UpdatePhase::available:
    case UpdatePhase::downloading:
        return QStringLiteral("下载更新");
    case UpdatePhase::downloadFailed:
        return QStringLiteral("重试下载");
    case UpdatePhase::ready:
        return QStringLiteral("安装并重新启动");
    case UpdatePhase::opening:
        return QStringLiteral("正在安装…");
    case UpdatePhase::openFailed:
        return QStringLiteral("重试安装");
    case UpdatePhase::idle:
    case UpdatePhase::checking:
    case UpdatePhase::current:
    case UpdatePhase::checkFailed:
        return QStringLiteral("检查更新");
    }
    return {};
}

// The icon, the title and the status line of the card.
class UpdateCardHeader final : public QWidget {
public:
    explicit UpdateCardHeader(QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setStatus(const QString& status) {
        // refresh runs on every change of the controller, so an unchanged status stops here and is
        // not announced to screen readers again.
        if (status == status_)
            return;
        status_ = status;
        setAccessibleDescription(status);
        // Sent after the description is set, so that a screen reader asking for it gets the new
        // text.
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
        // The height depends on whether there is a status, so the layout has to ask for the size
        // again.
        updateGeometry();
        update();
    }
    const QString& status() const { return status_; }
    QSize sizeHint() const override {
        // Title height, plus a gap of 4 and the status height when there is one, but no less than
        // the 36 of the icon. With heights of 20 and 16 that is 40; with the title alone it is 36.
        // paintEvent centres a block of the same height.
        const double h = QFontMetricsF(appText(14, QFont::Bold)).height() +
                         (status_.isEmpty() ? 0 : 4 + QFontMetricsF(appText(12)).height());
        return QSize(200, int(std::ceil(std::max(h, 36.0))));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette& pal = activePalette();
        const QColor accent = AppColors::accent();
        const QRectF iconBox(0, (height() - 36) / 2.0, 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(scaleAlpha(accent, 0.12));
        p.drawRoundedRect(iconBox, 10, 10);
        paintIcon(p, iconBox, QStringLiteral("refresh-cw"), 18, accent);
        const QFont title = appText(14, QFont::Bold), status = appText(12);
        const QFontMetricsF tfm(title), sfm(status);
        // The right edge of a QRectF is its true edge, here 36, so the text starts at 48 and takes
        // the remaining width.
        const double x = iconBox.right() + 12, w = width() - x;
        const double total = tfm.height() + (status_.isEmpty() ? 0 : 4 + sfm.height());
        const double top = (height() - total) / 2;
        p.setFont(title);
        p.setPen(pal.textPrimary);
        p.drawText(QRectF(x, top, w, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("KeyQuill v") + appVersion());
        if (!status_.isEmpty()) {
            p.setFont(status);
            p.setPen(pal.textSecondary);
            p.drawText(QRectF(x, top + tfm.height() + 4, w, sfm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       sfm.elidedText(status_, Qt::ElideRight, w));
        }
    }

private:
    QString status_;
};

namespace {
// A quiet text button.
class TextButton final : public ClickableWidget {
public:
    TextButton(QString label, QWidget* parent)
        : ClickableWidget(parent)
        , label_(std::move(label)) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF fm(appText(13, QFont::DemiBold));
        // The label is centred when painted, so the extra 20 and 16 become padding of 10 at each
        // side and 8 above and below.
        return QSizeF(fm.horizontalAdvance(label_) + 20, fm.height() + 16).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(appText(13, QFont::DemiBold));
        p.setPen(isHovered() ? AppColors::accent() : activePalette().textSecondary);
        p.drawText(rect(), Qt::AlignCenter, label_);
    }

private:
    QString label_;
};
} // namespace

// The controller is kept by reference and must outlive the card, as later clicks call it. All the
// child widgets are created before the final refresh, which uses each of them.
AppUpdateCard::AppUpdateCard(UpdateController& controller, QWidget* parent)
    : AppCard(parent, -1, 20)
    , controller_(controller) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->setContentsMargins(0, 0, 0, 0); // the card's own margins already pad it
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    header_ = new UpdateCardHeader(this);
    // The stretch gives the header the spare width, so the buttons keep to the right at their own
    // size.
    row->addWidget(header_, 1);
    postpone_ = new TextButton(QStringLiteral("稍后安装"), this);
    postpone_->setAction([this] { controller_.postpone(); });
    row->addWidget(postpone_);
    action_ = new PrimaryButton(QStringLiteral("检查更新"), {}, this, true);
    row->addWidget(action_);
    column->addLayout(row);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    progress_->setAccessibleName(QStringLiteral("安装包下载进度"));
    column->addWidget(progress_);
    // Passing this as the context drops the connection when the card is destroyed.
    connect(&controller_, &UpdateController::changed, this, [this] { refresh(); });
    refresh();
}

QString AppUpdateCard::statusLine() const {
    return header_->status();
}

void AppUpdateCard::refresh() {
    header_->setStatus(updateStatusLine(controller_));
    const bool enabled = controller_.isEnabled();
    const UpdatePhase phase = controller_.phase();
    action_->setVisible(enabled);
    postpone_->setVisible(enabled && phase == UpdatePhase::ready);
    progress_->setVisible(enabled && phase == UpdatePhase::downloading);
    // The fraction becomes a whole percentage by truncation: 0.995 shows as 99.
    progress_->setValue(int(controller_.progress() * 100));
    action_->setLabel(updateButtonLabel(phase));
    // Tested before the phases, so a busy controller leaves the button visible with an empty
    // action, and a click cannot start a second operation.
    if (!enabled || controller_.isBusy()) {
        action_->setAction({});
    } else if (phase == UpdatePhase::available || phase == UpdatePhase::downloadFailed) {
        action_->setAction([this] { controller_.download(); });
    } else if (phase == UpdatePhase::ready || phase == UpdatePhase::openFailed) {
        // A failed opening tries the installation again without going back through the download.
        action_->setAction([this] { controller_.installAndRestart(); });
    } else {
        // What remains is idle, current and a failed check, each of which can start a new check.
        action_->setAction([this] { controller_.check(false); });
    }
}

} // namespace keyquill
