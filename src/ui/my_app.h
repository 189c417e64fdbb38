#pragma once
// The program's window: title, German texts, the theme, and the page stack whose first page is
// the start-up gate.

#include <QTranslator>
#include <QWidget>

namespace qm {

struct AppContext;
class MyAppWrapper;
class PageStack;

class MyApp final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Quellmolch";

    explicit MyApp(AppContext& context, QWidget* parent = nullptr);
    ~MyApp() override;

    PageStack* pages() const { return m_pages; }
    MyAppWrapper* gate() const { return m_gate; }

    // German locale, Qt's own German texts, the theme: for the whole application.
    void installLookAndLanguage();

private:
    QTranslator m_qtTranslator;
    PageStack* m_pages = nullptr;
    MyAppWrapper* m_gate = nullptr;
};

}  // namespace qm
