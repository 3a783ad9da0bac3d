# practice views (QtWidgets: App library).
