# settings views (QtWidgets: App library).
