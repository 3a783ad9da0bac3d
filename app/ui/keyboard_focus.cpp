#include "ui/keyboard_focus.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace keyquill {

KeyboardFocus::KeyboardFocus(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("typing-capture"));
    setFocusPolicy(Qt::StrongFocus);
    // Drills want the keys themselves, not what an input method composes from them.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    qApp->installEventFilter(this);
}

void KeyboardFocus::setContent(QWidget* content) {
    content_ = content;
    if (content_) {
        content_->setParent(this);
        content_->setGeometry(rect());
        content_->show();
    }
}

void KeyboardFocus::setTypingEnabled(bool enabled) {
    if (enabled == typingEnabled_)
        return;
    typingEnabled_ = enabled;
    if (enabled)
        requestFocus();
}

void KeyboardFocus::setRefocusToken(int token) {
    if (token == refocusToken_)
        return;
    refocusToken_ = token;
    requestFocus();
}

void KeyboardFocus::requestFocus() {
    QPointer<KeyboardFocus> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !QApplication::activeModalWidget())
            self->setFocus(Qt::OtherFocusReason);
    });
}

void KeyboardFocus::keyPressEvent(QKeyEvent* event) {
    if (typingEnabled_ && handler_ && handler_(*event)) {
        event->accept();
        return;
    }
    event->ignore();
}

void KeyboardFocus::keyReleaseEvent(QKeyEvent* event) {
    event->ignore();
}

void KeyboardFocus::inputMethodEvent(QInputMethodEvent* event) {
    // Only reached when a platform input method ignores the widget's wish; its committed text
    // still types, one character at a time.
    if (typingEnabled_ && handler_) {
        const QString text = event->commitString();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, n));
            handler_(key);
            i += n - 1;
        }
    }
    event->accept();
}

bool KeyboardFocus::event(QEvent* event) {
    if (event->type() == QEvent::Show && !shownOnce_) {
        shownOnce_ = true;
        requestFocus(); // after the first frame: a newly opened screen takes keys without a click
    } else if (event->type() == QEvent::ShortcutOverride && typingEnabled_) {
        // Letters typed in a drill are never shortcuts of some other widget.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
            event->accept();
    }
    return QWidget::event(event);
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    // Sees every press inside this widget without consuming it: after a header button or the
    // on-screen keyboard was clicked, the keys return to typing.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget))
            requestFocus();
    }
    return false;
}

bool KeyboardFocus::focusNextPrevChild(bool next) {
    // Tab in a drill must not carry the keys away from the text.
    if (typingEnabled_)
        return false;
    return QWidget::focusNextPrevChild(next);
}

void KeyboardFocus::resizeEvent(QResizeEvent*) {
    if (content_)
        content_->setGeometry(rect());
}

} // namespace keyquill
