# home views (QtWidgets: App library).
