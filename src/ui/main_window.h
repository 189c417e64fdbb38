#pragma once
// The program's window: title, German texts, the theme, and the page stack whose first page is
// the start-up gate.

#include <QTranslator>
#include <QWidget>

namespace qm {

struct AppContext;
class StartupGate;
class PageStack;

class MainWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Quellmolch";

    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    PageStack* pages() const { return m_pages; }
    StartupGate* gate() const { return m_gate; }

    // German locale, Qt's own German texts, the theme: for the whole application.
    void installLookAndLanguage();

    // The stored size and place, when there is one and it fits a connected screen.
    void restoreStoredGeometry();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& m_context;
    QTranslator m_qtTranslator;
    PageStack* m_pages = nullptr;
    StartupGate* m_gate = nullptr;
};

} // namespace qm
