# practice screens (QtWidgets: App library).
