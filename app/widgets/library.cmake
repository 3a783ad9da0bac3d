# library views (QtWidgets: App library).
