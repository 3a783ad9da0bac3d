# stats views (QtWidgets: App library).
