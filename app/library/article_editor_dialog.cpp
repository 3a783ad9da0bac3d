/*
 * Lets the user write or change an article in a modal dialog and hands the trimmed input to a
 * callback. An edit in either field starts a zero-delay timer; its recount measures both texts and
 * pushes the outcome to the counters, the hint and the save buttons. Those figures are cached, so
 * between an edit and the recount they describe the earlier text, and save therefore recounts
 * before it decides. The result is stored before the dialog is accepted, because the finished
 * handler set up by showArticleEditor reads it from there.
 */
#include "library/article_editor_dialog.h"

#include "models/text_util.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/dialog_frame.h"
#include "ui/theme_change.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace keyquill {

namespace {} // namespace

// The header: a gradient tile with the dialog's icon, its title and a line below.
class EditorHeader final : public QWidget {
public:
    EditorHeader(bool isNew, QWidget* parent)
        : QWidget(parent)
        , isNew_(isNew) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {400, 48}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(0, (height() - 44) / 2.0, 44, 44);
        QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
        gradient.setColorAt(0, QColor(0xF5, 0x9E, 0x0B));
        gradient.setColorAt(1, QColor(0xF9, 0x73, 0x16));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(tile, 12, 12);
        paintIcon(p, tile, isNew_ ? QStringLiteral("file-plus") : QStringLiteral("pencil"), 21,
                  Qt::white);

        const QFont titleFont = appText(16, QFont::Bold);
        const QFont subFont = appText(11.5);
        const double th = QFontMetricsF(titleFont).height(), sh = QFontMetricsF(subFont).height();
        // Centres title and subtitle as one block with 2 between them. With heights of 22 and 16
        // in a 48 high row, top is (48 - 22 - 16 - 2) / 2 = 4, so the title spans 4 to 26 and the
        // subtitle 28 to 44.
        const double top = (height() - th - sh - 2) / 2;
        p.setFont(titleFont);
        p.setPen(activePalette().textPrimary);
        p.drawText(QRectF(58, top, width() - 58, th), Qt::AlignLeft | Qt::AlignVCenter,
                   isNew_ ? QStringLiteral("新增文章") : QStringLiteral("编辑文章"));
        p.setFont(subFont);
        p.setPen(activePalette().textSecondary);
        p.drawText(QRectF(58, top + th + 2, width() - 58, sh), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("添加后即可用拼音逐字练习"));
    }

private:
    bool isNew_;
};

// A label row: a caption on the left and a live counter on the right. Changing the counter
// only repaints this row; nothing is laid out again.
class EditorLine final : public QWidget {
public:
    EditorLine(QString label, QWidget* parent)
        : QWidget(parent)
        , label_(std::move(label)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The row's size depends on the label font alone, so a longer counter needs a repaint but no
    // new layout.
    void setCounter(const QString& text, bool alarm) {
        if (text == counter_ && alarm == alarm_)
            return;
        counter_ = text;
        alarm_ = alarm;
        update();
    }
    const QString& counter() const { return counter_; }
    QSize sizeHint() const override {
        return {300, int(std::ceil(QFontMetricsF(appText(12, QFont::DemiBold)).height())) + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(appText(12, QFont::DemiBold));
        p.setPen(activePalette().textPrimary);
        // Label and counter share the whole rectangle and are kept apart by their alignment alone;
        // neither is elided.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, label_);
        p.setFont(appText(11));
        p.setPen(alarm_ ? AppColors::red() : activePalette().textFaint);
        p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, counter_);
    }

private:
    QString label_, counter_;
    bool alarm_ = false;
};

// The hint below the body: a quiet note, or the first missing piece in `orange`.
class EditorHintRow final : public QWidget {
public:
    explicit EditorHintRow(QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // No value means nothing is missing, and the row then shows its quiet note. The row itself
    // never disappears, so the body field keeps its height while hints come and go.
    void setHint(const std::optional<QString>& hint) {
        if (hint == hint_)
            return;
        hint_ = hint;
        update();
    }
    QSize sizeHint() const override {
        return {300, int(std::ceil(QFontMetricsF(appText(11.5)).height())) + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = hint_ ? AppColors::orange() : activePalette().textFaint;
        const double icon = 14.95;
        paintIcon(p, QRectF(0, 0, icon, height()),
                  hint_ ? QStringLiteral("circle-alert") : QStringLiteral("info"), icon, color);
        p.setFont(appText(11.5));
        p.setPen(color);
        const QString text =
            hint_ ? *hint_ : QStringLiteral("文章会保存在本机，随时可以回来继续练习。");
        const QRectF r(icon + 7, 0, width() - icon - 7, height());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, r.width()));
    }

private:
    std::optional<QString> hint_;
};

// Adds 1 for each code point that passes the test. A character stored as a surrogate pair
// therefore counts once here, although it adds 2 to the body length shown beside this figure.
int ArticleEditorDialog::cjkCount(QStringView text) {
    int count = 0;
    forEachCodePoint(text, [&](char32_t cp) { count += isChineseCodePoint(cp); });
    return count;
}

// An absent article means a new one. The order matters at the end: the fields are filled before
// their signals are connected, so loading schedules no count, and the closing recount sets
// counters, hint and buttons before the dialog is first shown.
ArticleEditorDialog::ArticleEditorDialog(const std::optional<CustomArticle>& article,
                                         QWidget* parent)
    : QDialog(parent, dialogFrameFlags)
    , isNew_(!article)
    , countTimer_(new QTimer(this)) {
    setWindowTitle(isNew_ ? QStringLiteral("新增文章") : QStringLiteral("编辑文章"));
    setModal(true);
    // 660 × 560, and at least 24 from the edges of the window it opens over.
    QSize size(660, 560);
    if (parent) {
        // A 600 × 400 window leaves room for 552 × 352, which becomes the dialog's size. The floor
        // of 360 × 320 takes over once the window is smaller than 408 × 368, so the fields stay
        // usable.
        const QSize room = parent->window()->size() - QSize(48, 48);
        size = size.boundedTo(room.expandedTo(QSize(360, 320)));
    }
    resize(size);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 24, 26, 22);
    column->setSpacing(0);

    header_ = new EditorHeader(isNew_, this);
    column->addWidget(header_);
    column->addSpacing(20);

    titleCounter_ = new EditorLine(QStringLiteral("标题"), this);
    column->addWidget(titleCounter_);
    column->addSpacing(8);
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("articleTitle"));
    title_->setPlaceholderText(QStringLiteral("例如：我的一段练习"));
    title_->setFont(appText(13));
    column->addWidget(title_);
    column->addSpacing(16);

    bodyCounter_ = new EditorLine(QStringLiteral("正文"), this);
    column->addWidget(bodyCounter_);
    column->addSpacing(8);
    body_ = new QPlainTextEdit(this);
    body_->setObjectName(QStringLiteral("articleBody"));
    body_->setPlaceholderText(QStringLiteral("粘贴或输入要练习的中文内容，标点和换行会自动跳过。"));
    body_->setFont(appText(13));
    // Tab moves on to the next control instead of typing a tab character into the text.
    body_->setTabChangesFocus(true);
    // The body is the one item with a stretch factor, so it takes up the height the fixed rows
    // leave.
    column->addWidget(body_, 1);
    column->addSpacing(12);

    hintRow_ = new EditorHintRow(this);
    column->addWidget(hintRow_);
    column->addSpacing(18);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    cancel_ = new SecondaryButton(QStringLiteral("取消"), this);
    cancel_->setAction([this] { reject(); });
    save_ = new SecondaryButton(QStringLiteral("保存"), this);
    savePractice_ = new PrimaryButton(QStringLiteral("保存并练习"), QString(), this);
    savePractice_->setColor(&AppColors::orange);
    // Top-aligned: the primary button keeps room for its shadow below its body.
    buttons->addWidget(cancel_, 0, Qt::AlignTop);
    buttons->addWidget(save_, 0, Qt::AlignTop);
    buttons->addWidget(savePractice_, 0, Qt::AlignTop);
    column->addLayout(buttons);

    if (article) {
        title_->setText(article->title);
        body_->setPlainText(article->text);
    }

    // Counting reads the whole body: it runs once per batch of edits, right after them, and
    // never inside the keystroke itself.
    countTimer_->setSingleShot(true);
    // With an interval of 0 the timer fires when control is back in the event loop, so several
    // changes made within one event lead to a single count.
    countTimer_->setInterval(0);
    connect(countTimer_, &QTimer::timeout, this, &ArticleEditorDialog::recount);
    connect(title_, &QLineEdit::textChanged, this, &ArticleEditorDialog::scheduleCount);
    connect(body_, &QPlainTextEdit::textChanged, this, &ArticleEditorDialog::scheduleCount);
    restyle();
    recount();
}

void ArticleEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The caret goes to the end of an existing title instead of selecting it.
    title_->setFocus(Qt::OtherFocusReason);
    // The dialog's own first focus (after this event) selects all: undo it once it happened.
    QTimer::singleShot(0, title_, [field = title_] {
        // The field is also the timer call's context object, so Qt drops the call if the field is
        // destroyed first. Passing false to end moves the caret without selecting.
        field->deselect();
        field->end(false);
    });
}

// The colours are written into the sheet as text, so a theme change does not reach the fields
// until this runs again. The custom-painted rows need no such step, as they ask for the palette on
// each paint.
void ArticleEditorDialog::restyle() {
    const AppPalette& p = activePalette();
    // The selection colour is written as HexArgb because plain name() would drop its alpha of
    // 0.85.
    const QString sheet =
        QStringLiteral(
            "QLineEdit, QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
            " color: %3; selection-background-color: %5; selection-color: white; }"
            "QLineEdit { padding: 8px 10px; }"
            "QPlainTextEdit { padding: 6px 4px; }"
            "QLineEdit:focus, QPlainTextEdit:focus { border: 1px solid %4; }")
            .arg(p.muted.name(), p.border.name(), p.textPrimary.name(), AppColors::accent().name(),
                 scaleAlpha(AppColors::accent(), 0.85).name(QColor::HexArgb));
    // The casts give both pointers one type, which the braced list needs. The sheet has no rule
    // for placeholder text, so that colour goes through the palette.
    for (QWidget* field : {static_cast<QWidget*>(title_), static_cast<QWidget*>(body_)}) {
        field->setStyleSheet(sheet);
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, p.textFaint);
        palette.setColor(QPalette::Text, p.textPrimary);
        field->setPalette(palette);
    }
    body_->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 4px 2px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 136, 150, 90); border-radius: 3px; "
        "min-height: 28px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    update();
}

// A running timer is left alone rather than restarted, so further edits cannot push the count
// back.
void ArticleEditorDialog::scheduleCount() {
    if (!countTimer_->isActive())
        countTimer_->start();
}

// With no count pending the cached figures already match the fields. Stopping the timer first
// keeps the same edits from being counted twice.
void ArticleEditorDialog::flushCounts() {
    if (countTimer_->isActive()) {
        countTimer_->stop();
        recount();
    }
}

// The one place that updates the cached figures, and everything derived from them is refreshed in
// the same pass. The title is measured after trimming, so one made of spaces has length 0 and
// blocks saving; the body length includes surrounding blanks and line breaks.
void ArticleEditorDialog::recount() {
    titleLength_ = int(trimWhiteSpace(title_->text()).size());
    const QString body = body_->toPlainText();
    bodyLength_ = int(body.size());
    cjk_ = cjkCount(body);
    // Without a Chinese character the check is skipped and the flag stays true: canSave already
    // fails on cjk_, and hint then names the missing characters rather than missing pinyin.
    // Without a check function the flag is true as well.
    practisable_ = cjk_ == 0 || !practisableCheck_ || practisableCheck_(body);

    titleCounter_->setCounter(titleCounterText(), titleOverLimit());
    bodyCounter_->setCounter(bodyCounterText(), false);
    hintRow_->setHint(hint());
    const bool enabled = canSave();
    // save_ stands for both buttons, since they gain and lose their actions together. The actions
    // are replaced just when the state flips, not on each count.
    if (enabled != save_->hasAction()) {
        save_->setAction(enabled ? std::function<void()>([this] { save(false); })
                                 : std::function<void()>());
        savePractice_->setAction(enabled ? std::function<void()>([this] { save(true); })
                                         : std::function<void()>());
    }
}

// A title of 43 gives "43 / 40" and is drawn as an alarm, but it does not block saving; save
// shortens it instead.
QString ArticleEditorDialog::titleCounterText() const {
    return QString::number(titleLength_) + QStringLiteral(" / ") + QString::number(titleLimit);
}

QString ArticleEditorDialog::bodyCounterText() const {
    return QString::number(cjk_) + QStringLiteral(" 个汉字 · ") + QString::number(bodyLength_) +
           QStringLiteral(" 个字符");
}

// The order decides which message appears when several pieces are missing: the title comes first,
// then the Chinese characters, then the pinyin. No hint is returned exactly when canSave holds.
std::optional<QString> ArticleEditorDialog::hint() const {
    if (titleLength_ == 0)
        return QStringLiteral("请先填写文章标题。");
    if (cjk_ == 0)
        return QStringLiteral("正文至少需要包含一个汉字。");
    if (!practisable_)
        return QStringLiteral("正文里的字都没有拼音，无法练习，请换成常用汉字。");
    return std::nullopt;
}

// Recounts at once, since the constructor's count ran without a check and may have enabled the
// buttons for a text this one turns down.
void ArticleEditorDialog::setPractisableCheck(std::function<bool(const QString&)> check) {
    practisableCheck_ = std::move(check);
    recount();
}

// May be called from outside the buttons and with a count still pending, so it drops the timer,
// measures the current text and tests canSave itself. If the input falls short, the dialog stays
// open and no result is set.
void ArticleEditorDialog::save(bool startPractice) {
    countTimer_->stop();
    recount();
    if (!canSave())
        return;
    QString title = trimWhiteSpace(title_->text()).toString();
    // A title of 39 units followed by an emoji has 41 units. The unit at index 39 is then the
    // first half of the pair, so the cut moves to 39 and the emoji goes as a whole.
    if (title.size() > titleLimit) {
        // Never keep half of a surrogate pair at the cut.
        const int cut = title.at(titleLimit - 1).isHighSurrogate() ? titleLimit - 1 : titleLimit;
        title.truncate(cut);
    }
    // Has to come before accept, which emits finished and so runs the handler that reads the
    // result. Cancelling goes through reject and leaves the result empty.
    result_ =
        ArticleEditorResult{title, trimWhiteSpace(body_->toPlainText()).toString(), startPractice};
    accept();
}

void ArticleEditorDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), activePalette().card);
}

// Returns while the dialog is still open; the outcome arrives through done, which is called
// without a test and so must not be empty. The dialog deletes itself after closing, so the
// returned pointer must not be used beyond that.
ArticleEditorDialog* showArticleEditor(QWidget* parent, const std::optional<CustomArticle>& article,
                                       QObject* context,
                                       std::function<void(std::optional<ArticleEditorResult>)> done,
                                       std::function<bool(const QString&)> practisableCheck) {
    auto* dialog = new ArticleEditorDialog(article, parent ? parent->window() : nullptr);
    if (practisableCheck)
        dialog->setPractisableCheck(std::move(practisableCheck));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Tying the connection to context makes Qt drop it when that object is destroyed, so done
    // cannot run on behalf of an owner that is gone. The dialog still exists when finished is
    // emitted, so its result can be read here.
    QObject::connect(dialog, &QDialog::finished, context,
                     [dialog, done = std::move(done)](int) { done(dialog->editorResult()); });
    // open shows the dialog window-modal and does not wait, unlike exec, which would run a nested
    // event loop.
    dialog->open();
    return dialog;
}

// The theme event is still passed on after restyling, so the base class handles it like other
// events.
bool ArticleEditorDialog::event(QEvent* event) {
    if (event->type() == themeChangeEventType()) {
        restyle();
    }
    return QDialog::event(event);
}

} // namespace keyquill
