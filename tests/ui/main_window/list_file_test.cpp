// The bytes of a saved list, made in one pass, against the plain chain of
// replacements and conversions that made them before; and what a save that
// fails says.

#include "ui/main_window/list_file.h"

#include <unistd.h>

#include <optional>
#include <random>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "merivo/ui/main_window/generic_error_display.h"
#include "support/file_size_limit.h"
#include "ui/main_window/reference_list_file.h"

using merivo::ui::ListFileBytes;
using merivo::ui::ReferenceListFileBytes;

namespace {

// Takes single UTF-16 code units, so a text can hold surrogates without their partner, or a zero
// in the middle, neither of which a plain string literal passes on reliably.
QString Text(std::initializer_list<char16_t> characters) {
    QString text;
    for (const char16_t character : characters) text += QChar(character);
    return text;
}

}  // namespace

// The table of fixed bytes checks both the one-pass ListFileBytes and the plain reference. The
// random and long texts are then compared with the reference alone, so their worth rests on the
// table. Each slot ending in _data fills the rows for the slot of the same name, which QTest runs
// once per row.
class ListFileTest : public QObject {
    Q_OBJECT

private slots:
    void bytesOfTexts_data();
    void bytesOfTexts();
    void randomTextsGiveThePlainBytes();
    void aLongListGivesThePlainBytes();
    void aFailedWriteSaysWhatHappened_data();
    void aFailedWriteSaysWhatHappened();
};

void ListFileTest::bytesOfTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    const QChar paragraph = QChar::ParagraphSeparator;
    const QChar line = QChar::LineSeparator;
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("number lines") << QStringLiteral("4.5\n-1,25E-5\n") << QByteArray("4.5\r\n-1,25E-5\r\n");
    QTest::newRow("no break at the end") << QStringLiteral("1\n2") << QByteArray("1\r\n2");
    QTest::newRow("CR LF stays one break") << QStringLiteral("1\r\n2\r\n") << QByteArray("1\r\n2\r\n");
    QTest::newRow("a CR alone stays") << QStringLiteral("1\r2\r") << QByteArray("1\r2\r");
    // Only the CR right before the LF belongs to the break; the first CR stays as a character of
    // the text.
    QTest::newRow("CR CR LF") << QStringLiteral("1\r\r\n") << QByteArray("1\r\r\n");
    // Either separator counts as a line break, and a CR before one joins it as it would join an
    // LF: "3\r" and the paragraph separator end in one CR LF, not two.
    QTest::newRow("paragraph and line separators")
        << (QStringLiteral("1") + paragraph + QStringLiteral("2") + line + QStringLiteral("3\r") + paragraph)
        << QByteArray("1\r\n2\r\n3\r\n");
    QTest::newRow("empty lines") << QStringLiteral("\n\n\r\n") << QByteArray("\r\n\r\n\r\n");
    QTest::newRow("Cyrillic and the code page's signs")
        << QStringLiteral("Тест ёЁ №€\n") << QByteArray("\xD2\xE5\xF1\xF2 \xB8\xA8 \xB9\x88\r\n");
    // U+0098 has the number of a byte, but Windows-1251 assigns no character to it, so it becomes
    // a question mark instead of byte 98.
    QTest::newRow("characters the code page has not") << QStringLiteral("\u2713中\u0098") << QByteArray("???");
    // Four code units give three bytes: the pair is replaced as a whole, not half by half.
    QTest::newRow("a pair of surrogates is one character") << Text({u'a', 0xD83D, 0xDE00, u'b'}) << QByteArray("a?b");
    // Each lone half gives its own question mark. The high half before the LF must not take the LF
    // for its partner, or the line break would be lost.
    QTest::newRow("surrogates alone") << Text({0xDC00, u'a', 0xD800, u'\n', 0xD800}) << QByteArray("?a?\r\n?");
    // The length is given because the constructor would otherwise stop at the zero. The literal is
    // split because "\02" would be read as one octal escape.
    QTest::newRow("a zero character") << Text({u'1', 0, u'2'})
                                      << QByteArray(
                                             "1\0"
                                             "2",
                                             3);
}

void ListFileTest::bytesOfTexts() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ListFileBytes(text), bytes);
    QCOMPARE(ReferenceListFileBytes(text), bytes);
}

void ListFileTest::randomTextsGiveThePlainBytes() {
    // Texts made of the characters that matter to the breaks and the
    // encoding, in every order.
    const char16_t alphabet[] = {u'\n',  u'\r',  0x2029, 0x2028, u'7',   u',',   u'-',   u'E',   0,      u' ',
                                 0x0436, 0x0401, 0x2116, 0x20AC, 0x00A0, 0x0098, 0x4E2D, 0xD83D, 0xDE00, 0xFFFF};
    // The fixed seed repeats the same texts on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261222);
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int i = length(random); i > 0; --i) text += QChar(alphabet[pick(random)]);
        const QByteArray expected = ReferenceListFileBytes(text);
        const QByteArray bytes = ListFileBytes(text);
        // Compared by hand so that a failure shows hex: breaks, zeros and unprintable characters
        // would be unreadable as text. QFAIL leaves at the first difference.
        if (bytes != expected) {
            QFAIL(qPrintable(QStringLiteral("text %1: %2 instead of %3")
                                 .arg(QString::fromLatin1(text.toUtf8().toHex()), QString::fromLatin1(bytes.toHex()),
                                      QString::fromLatin1(expected.toHex()))));
        }
    }
}

void ListFileTest::aLongListGivesThePlainBytes() {
    QString text;
    // The values run from 100 to 112.299877, for example "100.000123" for the second line. Every
    // break grows from one byte to two, so the result is 100000 bytes longer than the text has
    // characters.
    for (int i = 0; i < 100000; ++i) text += QString::number(100.0 + i * 0.000123, 'g', 15) + QLatin1Char('\n');
    QCOMPARE(ListFileBytes(text), ReferenceListFileBytes(text));
}

void ListFileTest::aFailedWriteSaysWhatHappened_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");         // the failure's own text, %1 for the file's name
    QTest::addColumn<QString>("explanation");  // how the line under it starts, %F for the folder
    QTest::addColumn<bool>("needsNonRoot");    // root may write where the file's rights forbid it
    QTest::newRow("folder missing") << "missing"
                                    << "Cannot create file %1"
                                    << "Папки «%F» нет." << false;
    QTest::newRow("folder in the file's place") << "directory"
                                                << "Cannot create file %1"
                                                << "На месте файла — папка с тем же именем." << false;
    QTest::newRow("read-only file") << "read-only file"
                                    << "Cannot create file %1"
                                    << "Файл доступен только для чтения. Прежний файл остался без изменений." << true;
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "Cannot create file %1"
                                      << "Нет права на запись в папку «%F»." << true;
    QTest::newRow("file size limit") << "size limit"
                                     << "Stream write error"
                                     << "Запись файла прервалась. Прежний файл остался без изменений." << false;
}

void ListFileTest::aFailedWriteSaysWhatHappened() {
    QFETCH(QString, place);
    QFETCH(QString, text);
    QFETCH(QString, explanation);
    QFETCH(bool, needsNonRoot);
    if (needsNonRoot && ::geteuid() == 0) QSKIP("root may write there all the same");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.path();
    QString file = dir.filePath(QStringLiteral("list.txt"));
    // The old file is written for every row first; the branches below then turn the place into one
    // where writing fails.
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content\r\n");
    old.close();
    if (place == QLatin1String("missing")) {
        folder = dir.filePath(QStringLiteral("missing"));
        file = folder + QStringLiteral("/list.txt");
    } else if (place == QLatin1String("directory")) {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list.txt")));
    } else if (place == QLatin1String("read-only file")) {
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    } else if (place == QLatin1String("read-only folder")) {
        // The file has to go while the folder is still writable, since removing it needs that
        // right. Without it the save must create a new file, which the folder then forbids.
        QVERIFY(QFile::remove(file));
        // The execute right stays so that paths inside the folder can still be looked up.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    // Both stay empty if nothing is thrown, and the comparison with the expected text then fails.
    QString shown;
    QString explained;
    try {
        // Files may not grow beyond 8 bytes while writing.
        std::optional<merivo::testing_support::FileSizeLimit> limit;
        // The limit lives inside the try block, so it is destroyed before the handler runs. The 64
        // bytes written below exceed its 8.
        if (place == QLatin1String("size limit")) QVERIFY(limit.emplace(8).Set());
        merivo::ui::WriteListFile(file, QByteArray(64, '7'));
    } catch (const merivo::ui::ExplainedFailure& failure) {
        shown = QString::fromStdString(failure.what());
        explained = failure.Explanation();
    }
    // The rights come back before the checks, because a failing check returns at once and the
    // temporary folder could not then be emptied and removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The text for the size limit has no %1, so arg() leaves it unchanged.
    QCOMPARE(shown, text.arg(QDir::toNativeSeparators(file)));
    QVERIFY2(explained.startsWith(explanation.replace(QStringLiteral("%F"), QDir::toNativeSeparators(folder))),
             qPrintable(explained));
    // And the system's own words.
    QVERIFY2(explained.contains(QStringLiteral("Система сообщает: ")), qPrintable(explained));
}

QTEST_MAIN(ListFileTest)
#include "list_file_test.moc"
