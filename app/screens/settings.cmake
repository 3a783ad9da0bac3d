# settings screens (QtWidgets: App library).
