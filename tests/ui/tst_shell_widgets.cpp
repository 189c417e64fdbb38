// The widgets every page shares: notices, dialogs, the page stack.
#include "ui/theme.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "widget_lookup.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace qm;

// Checks the shared widgets in real windows, using simulated clicks and keys. A modal dialog
// blocks its caller, so its answer is scheduled with a zero timer beforehand and runs inside the
// dialog's own event loop. Notices and closed pages are deleted only after control returns to the
// event loop; the tests therefore watch them through QPointer and poll until it becomes null.
// Where geometry or focus matters, a test first waits until the window is exposed.
class TestShellWidgets : public QObject {
    Q_OBJECT

private slots:
    void noticeShowsOneAtATimeWithItsTextAsDescription()
    {
        QWidget window;
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Notice* first = Notice::show(&window, QStringLiteral("Erster Hinweis"));
        QCOMPARE(first->accessibleName(), QStringLiteral("Hinweis"));
        QCOMPARE(first->accessibleDescription(), QStringLiteral("Erster Hinweis"));
        QCOMPARE(first->durationMs(), 4000);
        QVERIFY(first->isVisible());
        // at the bottom of the window, inside it
        QVERIFY(first->geometry().bottom() < window.height());
        // With a window height of 400, the notice's bottom edge has to lie between 381 and 399.
        QVERIFY(first->geometry().bottom() > window.height() - 20);

        QPointer<Notice> firstGuard(first);
        Notice* second = Notice::show(&window, QStringLiteral("Zweiter Hinweis"), Notice::kShortMs);
        QCOMPARE(Notice::current(&window), second);
        QCOMPARE(second->durationMs(), 2000);
        // The old notice is hidden at once but deleted later, which is why the raw pointer can
        // still be used here. After the next line it no longer can.
        QVERIFY(!first->isVisible());
        QTRY_VERIFY(!firstGuard);
        QCOMPARE(findAllByName<Notice>(&window, QStringLiteral("Hinweis")).size(), 1);
    }

    void noticeGoesAwayByItself()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        // The notice deletes itself when its 50 ms are over, so it is held by a QPointer and not
        // by a raw pointer.
        QPointer<Notice> notice = Notice::show(&window, QStringLiteral("Kurz"), 50);
        QTRY_VERIFY(!notice);
        QCOMPARE(Notice::current(&window), nullptr);
    }

    void noticeActionRunsOnceAndClosesTheNotice()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        int runs = 0;
        Notice* notice = Notice::show(&window, QStringLiteral("Gelöscht"), Notice::kDefaultMs,
            Notice::Action { QStringLiteral("Rückgängig"), [&] { ++runs; } });
        QPushButton* action = findByName<QPushButton>(notice, QStringLiteral("Rückgängig"));
        QVERIFY(action);
        clickOn(action);
        QCOMPARE(runs, 1);
        // The action closes the notice within the click; no waiting is needed before it stops
        // being the current one.
        QCOMPARE(Notice::current(&window), nullptr);
    }

    void noticeSitsAtTheBottomOfItsHost()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* area = new QWidget;
        auto* bar = new QWidget;
        bar->setFixedHeight(60);
        layout->addWidget(area, 1);
        layout->addWidget(bar);
        // A notice requested from any widget inside the marked area attaches to that area. This
        // keeps it above the bar, which lies outside the area.
        Notice::markAsHost(area);
        auto* page = new QLineEdit(area);
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Notice* notice = Notice::show(page, QStringLiteral("Gespeichert"));
        QCOMPARE(notice->parentWidget(), area);
        QVERIFY(notice->geometry().bottom() < area->height());
        // follows the host when the window grows
        window.resize(700, 600);
        // The window grows by 200 pixels and the bar keeps its height, so the area grows by 200 as
        // well. A notice left at its old position would miss the 20 pixel margin by far.
        QTRY_VERIFY(notice->geometry().bottom() > area->height() - 20);
    }

    // Only the "Ja" button confirms; every way of dismissing the dialog counts as a no.
    void confirmation_data()
    {
        QTest::addColumn<QString>("answer"); // button to click, or "outside" / "escape"
        QTest::addColumn<bool>("expected");
        QTest::newRow("Ja") << "Ja" << true;
        QTest::newRow("Nein") << "Nein" << false;
        QTest::newRow("click outside") << "outside" << false;
        QTest::newRow("Escape") << "escape" << false;
    }

    void confirmation()
    {
        QFETCH(QString, answer);
        QFETCH(bool, expected);
        QWidget window;
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QString seenText;
        // Must be scheduled before confirm(), which does not return until the dialog is closed.
        // The timer then fires while the dialog is open.
        QTimer::singleShot(0, this, [&] {
            ModalDialog* dialog = activeDialog();
            QVERIFY(dialog);
            seenText = dialog->text();
            QCOMPARE(dialog->title(), QStringLiteral("Löschen"));
            if (answer == QLatin1String("outside")) {
                // The dialog covers the whole window and its panel sits in the middle, so a point
                // near the corner hits the dialog but not the panel.
                QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            } else if (answer == QLatin1String("escape")) {
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
                clickOn(dialog->button(answer));
            }
        });
        const bool result
            = ModalDialog::confirm(&window, QStringLiteral("Löschen"), QStringLiteral("Wirklich löschen?"));
        QCOMPARE(result, expected);
        QCOMPARE(seenText, QStringLiteral("Wirklich löschen?"));
    }

    void dialogThatMustBeAnsweredIgnoresClicksOutside()
    {
        QWidget window;
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModalDialog dialog(&window, QStringLiteral("Frage"));
        dialog.setText(QStringLiteral("Weiter?"));
        dialog.addButton(QStringLiteral("Abbrechen"), 0);
        // exec() returns the number given to the clicked button. 7 cannot be mistaken for the 0 of
        // the cancel button or the initial -1.
        dialog.addButton(QStringLiteral("Weiter"), 7);
        dialog.setDismissible(false);
        int result = -1;
        QTimer::singleShot(0, this, [&] {
            ModalDialog* shown = activeDialog();
            QVERIFY(shown);
            // the dialog covers its window, the panel sits in its middle
            QCOMPARE(shown->geometry(), window.geometry());
            QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTest::keyClick(shown, Qt::Key_Escape);
            // Checked after both attempts: neither the click outside nor Escape may close the
            // dialog, so only a button ends exec().
            QVERIFY(shown->isVisible());
            clickOn(shown->button(QStringLiteral("Weiter")));
        });
        result = dialog.exec();
        QCOMPARE(result, 7);
    }

    void infoDialogReturnsAtOnceAndReportsItsClosing()
    {
        QWidget window;
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool closed = false;
        // The callback writes to a local variable, so the test has to see the dialog closed before
        // it returns.
        ModalDialog::showInfo(&window, QStringLiteral("Erinnerung"), QStringLiteral("Text"), [&] { closed = true; });
        QTRY_VERIFY(activeDialog());
        QVERIFY(!closed);
        QCOMPARE(activeDialog()->title(), QStringLiteral("Erinnerung"));
        QTest::mouseClick(activeDialog(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); // outside closes
        QTRY_VERIFY(closed);
        QTRY_VERIFY(!activeDialog());
    }

    // At any scale, also a fractional one, an icon is drawn from its SVG at exactly the pixels
    // it covers, not scaled from a pixmap made for another scale.
    void iconsAreDrawnAtTheScaleShown_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("125 %") << 1.25;
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("175 %") << 1.75;
        QTest::newRow("200 %") << 2.0;
    }
    void iconsAreDrawnAtTheScaleShown()
    {
        QFETCH(qreal, scale);
        const QIcon icon = tintedIcon(QStringLiteral("help"), quellmolchTheme.primary, 24);
        const QPixmap shown = icon.pixmap(QSize(24, 24), scale);
        // At 125 % the 24 units become 30 pixels and at 175 % they become 42, while the logical
        // size stays 24 by 24.
        QCOMPARE(shown.size(), QSize(qRound(24 * scale), qRound(24 * scale)));
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(24, 24));
        // The reference is drawn straight at the target pixel size with a ratio of 1.0. An icon
        // scaled up from a smaller pixmap would differ from it in its edge pixels.
        const QPixmap direct
            = tintedPixmap(QStringLiteral("help"), quellmolchTheme.primary, QSize(24, 24) * scale, 1.0);
        QImage expected = direct.toImage().convertToFormat(QImage::Format_ARGB32);
        // The reference takes on the ratio of the shown pixmap, and both images share one format,
        // so only the drawn pixels can make the comparison fail.
        expected.setDevicePixelRatio(scale);
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32), expected);
    }

    void pageStackReturnsToThePageAsItWas()
    {
        PageStack stack;
        auto* home = new QWidget;
        auto* field = new QLineEdit(home);
        auto* other = new QLineEdit(home);
        other->move(0, 40);
        stack.push(home);
        stack.resize(400, 300);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        // Focus goes to the second field on purpose. If the stack merely focused the first field
        // on return, the check at the end would notice.
        other->setFocus();
        other->setText(QStringLiteral("getippt"));

        auto* page = new QWidget;
        auto* inner = new QLineEdit(page);
        // Any widget inside a page will do as the starting point; the stack is found through its
        // parents.
        PageStack::open(field, page);
        QCOMPARE(stack.depth(), 2);
        QCOMPARE(PageStack::of(inner), &stack);
        QCOMPARE(stack.currentWidget(), page);
        // The new page's input field receives the focus without the test setting it.
        QTRY_COMPARE(QApplication::focusWidget(), inner);

        QPointer<QWidget> pageGuard(page);
        PageStack::close(page);
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.currentWidget(), home);
        // The stack owns its pages: closing one removes it at once and deletes it shortly
        // afterwards.
        QTRY_VERIFY(!pageGuard);
        QCOMPARE(other->text(), QStringLiteral("getippt"));
        QTRY_COMPARE(QApplication::focusWidget(), other);

        // the first page stays
        stack.pop();
        PageStack::close(home);
        // Neither pop() nor close() may remove the last page, so the stack is never left empty.
        QCOMPARE(stack.depth(), 1);
    }
};

QTEST_MAIN(TestShellWidgets)
#include "tst_shell_widgets.moc"
