// The pass before the XML reader: control characters written as references and raw carriage
// returns come back as they were, what comments and CDATA hold stays, long Base64 runs leave
// the parsed text and are put back, and a file that uses every private-use block is refused.
#include "core/xml_control_shield.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace qm;

namespace {

// The text of the first element named name, as the reader gives it, then restored.
QString restoredText(XmlControlShield& shield, const QByteArray& xml, const QString& name, bool cutsKept = false)
{
    QXmlStreamReader reader(shield.shield(xml));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name) {
            QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (cutsKept)
                shield.restoreControls(text);
            else
                shield.restore(text);
            return text;
        }
    }
    return QStringLiteral("<%1 nicht gefunden: %2>").arg(name, reader.errorString());
}

} // namespace

class TestXmlControlShield : public QObject {
    Q_OBJECT

private slots:
    void textComesBackAsItWas_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("text");
        QTest::newRow("reference to a control character")
            << QByteArray("<a>x&#x1;y&#31;z</a>") << QString("x\x01y\x1Fz");
        QTest::newRow("raw carriage return") << QByteArray("<a>1\r\n2\r3</a>") << QString("1\r\n2\r3");
        QTest::newRow("tab and line feed are plain XML") << QByteArray("<a>&#9;&#10;</a>") << QString("\t\n");
        QTest::newRow("reference in an attribute, text untouched")
            << QByteArray("<r><b k=\"&#x2;\"/><a>ok</a></r>") << QString("ok");
        QTest::newRow("a comment keeps its reference") << QByteArray("<a>1<!-- &#x1; -->2</a>") << QString("12");
        QTest::newRow("CDATA is no reference") << QByteArray("<a><![CDATA[&#x1;]]></a>") << QString("&#x1;");
        QTest::newRow("private-use characters of the file stay")
            << QByteArray("<a>\xEE\x80\x81&#x1;</a>") << QString(QChar(0xE001)) + QChar(0x01);
    }
    void textComesBackAsItWas()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, text);
        XmlControlShield shield;
        QVERIFY(shield.prepare(xml).ok());
        QCOMPARE(restoredText(shield, xml, "a"), text);
    }

    // A picture's Base64 leaves the reader's text as a short marker and comes back whole,
    // without a copy when the element holds nothing else.
    void longBase64RunsAreCutAndPutBack()
    {
        const QByteArray run = QByteArray("QUJD").repeated(XmlControlShield::kMinCut);
        const QByteArray xml = "<r><a>" + run + "</a><b>vor " + run + " nach&#x1;</b><c>kurz</c></r>";
        XmlControlShield shield;
        QVERIFY(shield.prepare(xml).ok());
        const QByteArray shielded = shield.shield(xml);
        QVERIFY(shielded.size() < xml.size() / 2);

        QString marker = restoredText(shield, xml, "a", true);
        QCOMPARE(marker.size(), 1 + XmlControlShield::kCutDigits);
        QVERIFY(shield.hasCuts(marker));
        QCOMPARE(shield.cutBytes(marker), std::optional<QByteArray>(run));
        QCOMPARE(shield.withCuts(marker), QString::fromLatin1(run));

        XmlControlShield again;
        QVERIFY(again.prepare(xml).ok());
        QCOMPARE(restoredText(again, xml, "b"), "vor " + QString::fromLatin1(run) + " nach\x01");
        XmlControlShield short_;
        QVERIFY(short_.prepare(xml).ok());
        const QString plain = restoredText(short_, xml, "c", true);
        QCOMPARE(plain, QString("kurz"));
        QVERIFY(!short_.cutBytes(plain));
    }

    // Nothing to shield: the reader gets the very bytes.
    void aPlainFilePassesUnchanged()
    {
        const QByteArray xml("<r><a k=\"v\">Hallo</a></r>");
        XmlControlShield shield;
        QVERIFY(shield.prepare(xml).ok());
        QCOMPARE(shield.shield(xml), xml);
        QVERIFY(!shield.active());
    }

    void aFileUsingEveryBlockIsRefused()
    {
        QByteArray xml = "<a>";
        for (int block = 0; block < XmlControlShield::kBlocks; ++block)
            xml += "&#x" + QByteArray::number(XmlControlShield::kAreaStart + 32 * block, 16) + ";";
        xml += "</a>";
        XmlControlShield shield;
        const Status prepared = shield.prepare(xml);
        QVERIFY(!prepared.ok());
        QCOMPARE(prepared.error(), QString("Die Datei enthält Steuerzeichen, die sich nicht lesen lassen."));
    }
};

QTEST_APPLESS_MAIN(TestXmlControlShield)
#include "tst_xml_control_shield.moc"
