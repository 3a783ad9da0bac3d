# textview views (QtWidgets: App library).
