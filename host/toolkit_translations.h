#pragma once

class QCoreApplication;

namespace keyquill {

// Qt's own texts (the file dialogs, the context menus of text fields, the standard buttons) in
// Chinese, like the rest of the program, from the toolkit's installed translations. Answers
// whether they were found; without them those texts stay in English.
bool installToolkitTranslations(QCoreApplication& app);

} // namespace keyquill
