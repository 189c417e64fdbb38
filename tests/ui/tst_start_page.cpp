// The start page and the two pages it opens.
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/maker_info.h"
#include "ui/screens/fertiliser_guide_page.h"
#include "ui/screens/imprint_page.h"
#include "ui/screens/start_page.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "widget_lookup.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace qm;

class TestStartPage : public QObject {
    Q_OBJECT

private slots:
    void writesTheVersionEachTimeItIsCreated()
    {
        TestContext context;
        QVERIFY(!context.prefs().contains(QStringLiteral("Version")));
        {
            StartPage page(context.context());
            QCOMPARE(
                context.prefs().readString(QStringLiteral("Version")), std::optional<QString>(QStringLiteral("1.0.1")));
        }
        QCOMPARE(context.reopenPrefs()->readString(QStringLiteral("Version")),
            std::optional<QString>(QStringLiteral("1.0.1")));
        // after a reset the next start page writes it again
        (void)context.prefs().clear();
        QVERIFY(!context.prefs().contains(QStringLiteral("Version")));
        StartPage again(context.context());
        QCOMPARE(
            context.prefs().readString(QStringLiteral("Version")), std::optional<QString>(QStringLiteral("1.0.1")));
    }

    void websiteOpensOnlyWhenTheSystemCan_data()
    {
        QTest::addColumn<bool>("canOpen");
        QTest::newRow("can") << true;
        QTest::newRow("cannot") << false;
    }

    void websiteOpensOnlyWhenTheSystemCan()
    {
        QFETCH(bool, canOpen);
        TestContext context;
        context.urlOpener.canOpenAnswer = canOpen;
        StartPage page(context.context());
        page.resize(800, 900);
        page.show();
        clickOn(findByName<QPushButton>(&page, QStringLiteral("Unsere Produkte")));
        QCOMPARE(context.urlOpener.asked, QList<QUrl> { QUrl(maker::kWebsite) });
        QCOMPARE(context.urlOpener.opened, canOpen ? QList<QUrl> { QUrl(maker::kWebsite) } : QList<QUrl> {});
        // Without a browser the click says so instead of doing nothing.
        if (canOpen) {
            QVERIFY(!Notice::current(&page));
        } else {
            QVERIFY(Notice::current(&page));
            QCOMPARE(Notice::current(&page)->text(),
                QStringLiteral("Link konnte nicht geöffnet werden: https://www.example.com/"));
        }
    }

    void contactLinksGoToTheSystemHandler()
    {
        TestContext context;
        StartPage page(context.context());
        page.resize(800, 1000);
        page.show();
        QList<QUrl> expected;
        for (const maker::Contact& contact : maker::kContacts) {
            QString digits = contact.phone;
            digits.remove(QLatin1Char(' '));
            QVERIFY(digits.startsWith(QLatin1Char('+')));
            clickOn(findByName<QPushButton>(&page, QStringLiteral("Tel: ") + contact.phone));
            clickOn(findByName<QPushButton>(&page, QStringLiteral("E-Mail: ") + contact.mail));
            expected << QUrl(QStringLiteral("tel:") + digits) << QUrl(QStringLiteral("mailto:") + contact.mail);
        }
        QCOMPARE(context.urlOpener.opened, expected);
        QVERIFY(context.urlOpener.asked.isEmpty()); // only the web site is asked about first

        QVERIFY(!Notice::current(&page));

        // No mail program: the user is told, with the address to use elsewhere.
        context.urlOpener.openAnswer = false;
        clickOn(findByName<QPushButton>(&page, QStringLiteral("E-Mail: ") + maker::kContacts[0].mail));
        QVERIFY(Notice::current(&page));
        QCOMPARE(Notice::current(&page)->text(),
            QStringLiteral("Link konnte nicht geöffnet werden: mailto:") + maker::kContacts[0].mail);
    }

    void pageTexts()
    {
        TestContext context;
        StartPage page(context.context());
        page.resize(800, 1000);
        page.show();
        const QStringList texts = shownTexts(&page);
        QCOMPARE(texts.value(0), QStringLiteral("Willkommen in unserer App!"));
        QCOMPARE(texts.value(1), QStringLiteral("Geld, Zeit und Nerven sparen. Wasser genau messen!"));
        QVERIFY(texts.contains(QStringLiteral("Kontakt")));
        QCOMPARE(texts.count(QStringLiteral("• ") + maker::kProductRanges[0]), 1);
        QVERIFY(findByName<QPushButton>(&page, QStringLiteral("Weitere Hinweise zur App und zur Messung")));
        QVERIFY(findByName<QPushButton>(&page, QStringLiteral("Impressum und Datenschutz")));
    }

    void helpAndImprintOpenOnTopAndGoBack()
    {
        TestContext context;
        PageStack stack;
        auto* start = new StartPage(context.context());
        stack.push(start);
        stack.resize(800, 900);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));

        clickOn(findByName<QPushButton>(start, QStringLiteral("Weitere Hinweise zur App und zur Messung")));
        QCOMPARE(stack.depth(), 2);
        QVERIFY(qobject_cast<FertiliserGuidePage*>(stack.top()));
        clickOn(findByName<QToolButton>(stack.top(), QStringLiteral("Zurück")));
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), start);

        clickOn(findByName<QPushButton>(start, QStringLiteral("Impressum und Datenschutz")));
        QVERIFY(qobject_cast<ImprintPage*>(stack.top()));
        QVERIFY(shownTexts(stack.top()).contains(QStringLiteral("Impressum & Datenschutz")));
        QTest::keyClick(stack.top(), Qt::Key_Escape);
        QCOMPARE(stack.depth(), 1);
    }

    void helpPageTexts()
    {
        FertiliserGuidePage page;
        page.resize(800, 900);
        page.show();
        const QStringList texts = shownTexts(&page);
        const QStringList headings { QStringLiteral("1. Bevor Sie erstmalig loslegen"), QStringLiteral("2. Navigation"),
            QStringLiteral("3. So ermitteln Sie ein Messergebnis"), QStringLiteral("4. Bedeutung \"zu hoch\""),
            QStringLiteral("5. Abweichungen von Tabellenwerten"), QStringLiteral("6. Genauigkeitshinweise"),
            QStringLiteral("7. Fortgeschrittene Begriffe") };
        int last = -1;
        for (const QString& heading : headings) {
            const int at = texts.indexOf(heading);
            QVERIFY2(at > last, qPrintable(heading));
            last = at;
        }
        QVERIFY(texts.contains(QStringLiteral("Senden Sie bei Fragen gerne eine E-Mail an ") + maker::kHelpMail));
        QVERIFY(texts.contains(QStringLiteral(
            "Genauigkeit: Kombination aus Richtigkeit und Präzision – die Werte stimmen und liegen eng beieinander.")));
        QVERIFY(texts.contains(QStringLiteral("Sensitivität / Empfindlichkeit: Maß dafür, wie gut zwei Proben "
                                              "unterschieden werden können. Steilere Kalibrierkurve → höherer "
                                              "Sensitivitätswert.")));
        QCOMPARE(texts.size(), 7 + 5 + 5 + 3 + 1 + 1 + 2 + 6);
        // the mail address is plain text, not a link
        QVERIFY(page.findChildren<QPushButton*>().isEmpty());
    }

    void imprintTexts()
    {
        ImprintPage page;
        page.resize(800, 900);
        page.show();
        auto* imprint = page.findChild<QLabel*>(QStringLiteral("imprint"));
        auto* privacy = page.findChild<QLabel*>(QStringLiteral("privacy"));
        QVERIFY(imprint && privacy);
        QVERIFY(imprint->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(privacy->textInteractionFlags() & Qt::TextSelectableByMouse);

        const QStringList lines = imprint->text().split(QLatin1Char('\n'));
        QStringList prefixes { QStringLiteral("Inhaber: "), QStringLiteral("Labor: "),
            QStringLiteral("Telefonnummer: "), QStringLiteral("E-Mail-Adresse: "), QStringLiteral("UID "),
            QStringLiteral("In Deutschland UID ") };
        for (const QString& prefix : prefixes) {
            QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); }),
                qPrintable(prefix));
        }

        const QString statement = shownTexts(&page).filter(QStringLiteral("Der Schutz Ihrer Daten")).value(0);
        QVERIFY(statement.startsWith(QStringLiteral("Der Schutz Ihrer Daten ist uns wichtig. Diese App sammelt oder "
                                                    "speichert keine personenbezogenen Daten.\n\n"
                                                    "1. Verantwortliche Stelle\nVerantwortlich für die "
                                                    "Datenverarbeitung im Sinne der DSGVO ist Quellmolch.\n\n"
                                                    "2. Datenerhebung\nDiese App erhebt, speichert oder überträgt "
                                                    "keine personenbezogenen Daten.\nDie App ermöglicht es Ihnen,")));
        QVERIFY(statement.contains(QStringLiteral("Beim Teilen von Informationen über externe Anwendungen "
                                                  "(z.\u202FB. WhatsApp, E-Mail) erfolgt die Übertragung")));
        QVERIFY(statement.contains(QStringLiteral("\n\n5. Ihre Rechte\nDa die App selbst keine personenbezogenen "
                                                  "Daten erhebt oder speichert, ergeben sich im Rahmen der Nutzung "
                                                  "keine spezifischen Betroffenenrechte nach DSGVO.")));
        QVERIFY(ImprintPage::privacyStatementHtml().contains(QStringLiteral("<b>4. Externe Dienste</b><br>")));
    }
};

QTEST_MAIN(TestStartPage)
#include "tst_start_page.moc"
