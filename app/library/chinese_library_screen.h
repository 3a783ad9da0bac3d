#pragma once

#include "data/catalog.h"
#include "library/library_cards.h"
#include "library/library_poem_filter.h"
#include "models/article.h"
#include "models/routes.h"
#include "ui/app_context.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QScrollArea;
class QAction;

namespace keyquill {

class PrimaryButton;
class ArticleEditorDialog;

enum class ChineseTab { basics, poems, mine };

// The Chinese library below the chinese picker's header: the basic lessons, the poem library
// with its search and dynasty chips, and the user's own articles, which are added, edited and
// deleted here. Every card starts practice through the shell's navigation.
class ChineseLibraryScreen final : public QWidget {
    Q_OBJECT
public:
    explicit ChineseLibraryScreen(const AppContext& context, QWidget* parent = nullptr);
    ~ChineseLibraryScreen() override;

    void refresh();

    ChineseTab currentTab() const { return tab_; }
    void setCurrentTab(ChineseTab tab);
    // The badge of a tab: lessons, all poems, or the user's articles.
    int countFor(ChineseTab tab) const;

    const QStringList& dynasties() const { return filter_.dynasties(); }
    const QString& selectedDynasty() const { return dynasty_; }
    void selectDynasty(const QString& dynasty);
    // The query is the search field's text.
    QString query() const;
    // Positions in the catalog's poem list of the poems shown.
    const std::vector<int>& filteredPoems() const;

    // Opens the editor for an article (none: a new one); a saved result is stored, and with
    // "保存并练习" its practice opens.
    ArticleEditorDialog* openEditor(const std::optional<CustomArticle>& article);
    // Asks before deleting an article; its practice records stay.
    QWidget* confirmDelete(const CustomArticle& article);

    QWidget* tabButton(ChineseTab tab) const;
    QLineEdit* searchField() const { return search_; }
    QWidget* dynastyChip(const QString& dynasty) const;
    LessonCardGrid* lessonGrid() const { return lessons_; }
    PoemCardGrid* poemGrid() const { return poems_; }
    ArticleCardGrid* articleGrid() const { return articles_; }
    QWidget* poemsEmptyState() const { return poemsEmpty_; }
    QWidget* articlesEmptyState() const { return articlesEmpty_; }
    QWidget* addArticleButton() const;
    QWidget* firstArticleButton() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Keeps `value` in the view memory under "library/<what>".
    void remember(const QString& what, const QVariant& value);
    QScrollArea* enclosingScrollArea() const;
    void buildTabs();
    QWidget* buildBasics();
    QWidget* buildPoems();
    QWidget* buildMine();
    void applyFilter();
    void restyleSearch();
    void showArticleMenu(const CustomArticle& article, QRect anchor);
    void saveEdited(const std::optional<CustomArticle>& original,
                    const struct ArticleEditorResult& result);
    void start(const QString& lessonID);

    AppContext context_;
    const Catalog& catalog_;
    ChineseTab tab_ = ChineseTab::basics;
    QString dynasty_;
    PoemFilter filter_;
    BestSpeeds bestSpeeds_;
    std::vector<int> filtered_;

    class LibraryTabButton* tabs_[3] = {};
    PrimaryButton* addButton_ = nullptr;
    QWidget* pages_[3] = {};
    QLineEdit* search_ = nullptr;
    QAction* clearAction_ = nullptr;
    std::vector<class ChoiceChip*> chips_;
    class PoemCountLabel* countLabel_ = nullptr;
    LessonCardGrid* lessons_ = nullptr;
    PoemCardGrid* poems_ = nullptr;
    ArticleCardGrid* articles_ = nullptr;
    QWidget* poemsEmpty_ = nullptr;
    QWidget* articlesEmpty_ = nullptr;
    PrimaryButton* firstArticle_ = nullptr;
    bool scrollRestored_ = false;
    bool restoring_ = false; // the remembered scroll position is being put back
};

} // namespace keyquill
