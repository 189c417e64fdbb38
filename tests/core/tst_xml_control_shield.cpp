// The pass before the XML reader: control characters written as references and raw carriage
// returns come back as they were, what comments and CDATA hold stays, long Base64 runs leave
// the parsed text and are put back, and a file that uses every private-use block is refused.
#include "core/xml_control_shield.h"

#include <QTest>
#include <QXmlStreamReader>

#include <utility>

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

// Every text and attribute value of a file, each element's texts joined, in document order.
QStringList everyValue(const QByteArray& xml, XmlControlShield* shield)
{
    QXmlStreamReader reader(shield ? shield->shield(xml) : xml);
    QStringList values;
    QString text;
    const auto put = [&](QString value) {
        if (shield)
            shield->restore(value);
        values.append(value);
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            put(std::exchange(text, QString()));
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                put(attribute.value().toString());
            break;
        case QXmlStreamReader::EndElement:
            put(std::exchange(text, QString()));
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        values.append(QStringLiteral("<%1>").arg(reader.errorString()));
    return values;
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

    // Long runs of everyday text leave the parser's way, references and all; put back, every
    // text and attribute value is what the parser reads from the file itself.
    void plainRunsComeBackAsTheParserReadsThem_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray words = QByteArray("Wasser, trüb. 7,5 °dH – Nitrat=18.90;kommentar=").repeated(100);
        QTest::newRow("text") << "<a>" + words + "</a>";
        QTest::newRow("text with references") << "<a>" + words + "&amp;&lt;&gt;&quot;&apos;&#xE4;&#228;&#x1F41F;"
                + words + "&#x22;&#92;" + words + "</a>";
        QTest::newRow("text with brackets, quotes and backslashes")
            << "<a>" + words + "]>\\\"'" + words + "] ]>" + words + "</a>";
        QTest::newRow("lines and tabs between runs") << "<a>" + words + "\n\t" + words + "\n</a>";
        QTest::newRow("characters of three bytes that start with EF")
            << "<a>" + words + "\xEF\xBC\x81\xEF\xBB\xBF" + words + "\xEF\xBF\xBD</a>";
        QTest::newRow("attribute with references")
            << "<a k=\"[&quot;" + words + "&quot;,&quot;&lt;" + words + "&#x9;&#xA;" + words + "&quot;]\"/>";
        QTest::newRow("attribute in single quotes") << "<a k='" + words + "\"" + words + "&apos;" + words + "'/>";
        QTest::newRow("several elements and attributes") << "<r><a k=\"" + words + "\" l='" + words + "'>" + words
                + "<b>" + words + "</b>" + words + "</a><c/>" + words + "</r>";
    }
    void plainRunsComeBackAsTheParserReadsThem()
    {
        QFETCH(QByteArray, xml);
        XmlControlShield shield;
        QVERIFY(shield.prepare(xml).ok());
        const QStringList shielded = everyValue(xml, &shield);
        QVERIFY2(shield.active(), "no run was cut");
        QCOMPARE(shielded, everyValue(xml, nullptr));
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
