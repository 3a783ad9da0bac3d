# home screens (QtWidgets: App library).
