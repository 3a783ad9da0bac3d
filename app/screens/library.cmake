# library screens (QtWidgets: App library).
