#pragma once

#include "models/keyboard_variant.h"
#include "ui/components.h"
#include "ui/keyboard_variant_menu.h"

#include <QPointer>

#include <functional>

namespace keyquill {

// A small pill with the keyboard variant's label and a chevron; pressing it opens a menu of
// the four variants grouped as "全尺寸" and "紧凑". Used by the on-screen keyboard's header
// and by the settings screen.
class KeyboardVariantPicker final : public ClickableWidget {
    Q_OBJECT
public:
    explicit KeyboardVariantPicker(QWidget* parent = nullptr);
    ~KeyboardVariantPicker() override;

    void setVariant(KeyboardVariant variant);
    KeyboardVariant variant() const { return variant_; }
    // Called with the variant the user chose; dismissing the menu calls nothing.
    void setChangeHandler(std::function<void(KeyboardVariant)> handler);

    // Opens the menu below the button (what a click does); the menu while it is open.
    void showMenu();
    KeyboardVariantMenu* menu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(KeyboardVariant variant);

    KeyboardVariant variant_ = KeyboardVariant::full104;
    std::function<void(KeyboardVariant)> handler_;
    QPointer<KeyboardVariantMenu> menu_;
};

} // namespace keyquill
