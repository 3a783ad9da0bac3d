# keyboard views (QtWidgets: App library).
