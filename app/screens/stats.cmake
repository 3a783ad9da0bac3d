# stats screens (QtWidgets: App library).
