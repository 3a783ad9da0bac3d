#pragma once

namespace keyquill {

// A linear text scaler: the platform's ambient one, or none (factor 1).
struct TextScaler {
    double factor = 1.0;

    double scale(double fontSize) const { return fontSize * factor; }
    static TextScaler noScaling() { return {}; }

    friend bool operator==(const TextScaler& a, const TextScaler& b) {
        return a.factor == b.factor;
    }
};

// The interface text size on top of the ambient scaler. `factor` is the store's
// interfaceTextScale for the interface, 1.12 for game boards.
struct InterfaceTextScaler {
    TextScaler base;
    double factor = 1.0;

    static constexpr double gameFactor = 1.12;

    double scale(double fontSize) const { return base.scale(fontSize) * factor; }
    double textScaleFactor() const { return scale(14) / 14; }

    // Practice and writing content have their own sizes: they scale by the ambient scaler only.
    TextScaler practiceContent() const { return base; }
    // Game boards draw their text 12 % larger than the ambient scaler.
    static InterfaceTextScaler forGame(TextScaler ambient) { return {ambient, gameFactor}; }

    // A NaN factor never compares equal, not even to itself.
    friend bool operator==(const InterfaceTextScaler& a, const InterfaceTextScaler& b) {
        return a.base == b.base && a.factor == b.factor;
    }
};

} // namespace keyquill
