// The one-line edit field on a real widget (offscreen platform): what reaches
// it by pasting, dropping, an input method or a key is cut at the first line
// break and loses its control characters, and the edit can be undone.

#include "ui/main_window/one_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

using merivo::ui::OneLineEdit;
using merivo::ui::OneLineText;

namespace {

// A field on the screen with the keyboard focus.
struct ShownField {
    OneLineEdit field;
    ShownField() {
        field.show();
        (void)QTest::qWaitForWindowExposed(&field);
        field.activateWindow();
        field.setFocus();
    }
};

// Pastes `text` as Ctrl+V does.
void Paste(OneLineEdit& field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(&field, QKeySequence::Paste);
}

// The ways text reaches a field from outside.
enum class Way { KeyboardPaste, MenuPaste, Drop, InputMethod };

void Deliver(OneLineEdit& field, Way way, const QString& text) {
    switch (way) {
        case Way::KeyboardPaste: Paste(field, text); break;
        case Way::MenuPaste: {
            QGuiApplication::clipboard()->setText(text);
            QTimer::singleShot(0, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr) return;
                for (QAction* action : menu->actions()) {
                    if (action->text().startsWith(QLatin1String("&Paste"))) action->trigger();
                }
                menu->close();
            });
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&field, &menuEvent);
            QTest::qWait(50);
            break;
        }
        case Way::Drop: {
            QMimeData data;
            data.setText(text);
            // Dropped at the right end of the field, after the text.
            const QPoint at(field.width() - 3, field.height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&field, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&field, &drop);
            break;
        }
        case Way::InputMethod: {
            QInputMethodEvent commit(QString(), {});
            commit.setCommitString(text);
            QApplication::sendEvent(&field, &commit);
            break;
        }
    }
}

}  // namespace

class OneLineEditTest : public QObject {
    Q_OBJECT

private slots:
    void oneLineText_data();
    void oneLineText();
    void everyWayInTakesOneLine_data();
    void everyWayInTakesOneLine();
    void pasteIntoTheMiddleKeepsTheRest();
    void typedControlCharactersAreLeftOut();
    void textSetByTheProgramHoldsToTheRule();
};

void OneLineEditTest::oneLineText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    const QString first = QStringLiteral("Иванов");
    const QString second = QStringLiteral("Пётр");
    QTest::newRow("CR LF") << first + "\r\n" + second << first;
    QTest::newRow("LF") << first + "\n" + second << first;
    QTest::newRow("CR") << first + "\r" + second << first;
    QTest::newRow("line separator") << first + QChar(0x2028) + second << first;
    QTest::newRow("paragraph separator") << first + QChar(0x2029) + second << first;
    QTest::newRow("NEL") << first + QChar(0x0085) + second << first;
    QTest::newRow("vertical tab") << first + "\v" + second << first;
    QTest::newRow("form feed") << first + "\f" + second << first;
    QTest::newRow("line break at the end") << first + "\r\n" << first;
    QTest::newRow("line break first") << "\n" + first << QString();
    QTest::newRow("tab") << QStringLiteral("Ива\tнов") << first;
    QTest::newRow("other control characters") << QStringLiteral("\u0001Ива\u001Fно\u007Fв\u009F") << first;
    QTest::newRow("blanks stay") << QStringLiteral(" Иван Петров ") << QStringLiteral(" Иван Петров ");
    QTest::newRow("letters outside the code page stay") << QStringLiteral("Ærø ✓") << QStringLiteral("Ærø ✓");
    QTest::newRow("a letter and its mark become the one letter")
        << QStringLiteral("\u0418\u0306\u0432 a\u0301") << QStringLiteral("\u0419\u0432 \u00E1");
    QTest::newRow("empty") << QString() << QString();
}

void OneLineEditTest::oneLineText() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(OneLineText(text), line);
}

void OneLineEditTest::everyWayInTakesOneLine_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"Ctrl+V", Way::KeyboardPaste},
                {"menu paste", Way::MenuPaste},
                {"drop", Way::Drop},
                {"input method", Way::InputMethod}};
    const struct {
        const char* name;
        QString text;
    } breaks[] = {{"CR LF", QStringLiteral("Пётр\r\nИванов")},
                  {"LF", QStringLiteral("Пётр\nИванов")},
                  {"CR", QStringLiteral("Пётр\rИванов")},
                  {"line separator", QStringLiteral("Пётр\u2028Иванов")},
                  {"paragraph separator", QStringLiteral("Пётр\u2029Иванов")},
                  {"NEL", QStringLiteral("Пётр\u0085Иванов")},
                  {"tab", QStringLiteral("Пё\tтр")},
                  {"a letter and its mark", QStringLiteral("Пе\u0308тр")}};
    for (const auto& way : ways) {
        for (const auto& lineBreak : breaks) {
            QTest::addRow("%s, %s", way.name, lineBreak.name)
                << int(way.way) << lineBreak.text << QStringLiteral("Заданов Пётр");
        }
    }
}

void OneLineEditTest::everyWayInTakesOneLine() {
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(QString, after);
    ShownField shown;
    OneLineEdit& field = shown.field;
    field.setText(QStringLiteral("Заданов "));
    field.setCursorPosition(static_cast<int>(field.text().size()));

    Deliver(field, Way(way), text);
    QCOMPARE(field.text(), after);
    QCOMPARE(field.cursorPosition(), static_cast<int>(after.size()));
    // One step of the history: undone, the field holds what it held before.
    QVERIFY(field.isUndoAvailable());
    field.undo();
    QCOMPARE(field.text(), QStringLiteral("Заданов "));
}

void OneLineEditTest::pasteIntoTheMiddleKeepsTheRest() {
    ShownField shown;
    OneLineEdit& field = shown.field;
    field.setText(QStringLiteral("ИвПётр"));
    // Pasted at the cursor: the first line goes in, the text after the cursor stays.
    field.setCursorPosition(2);
    Paste(field, QStringLiteral("анов \r\nлишнее"));
    QCOMPARE(field.text(), QStringLiteral("Иванов Пётр"));
    QCOMPARE(field.cursorPosition(), 7);
    // Over a selection: the selection goes.
    field.selectAll();
    Paste(field, QStringLiteral("Сидоров\nПётр"));
    QCOMPARE(field.text(), QStringLiteral("Сидоров"));
    // A clipboard whose first line is empty replaces the selection with nothing.
    field.selectAll();
    Paste(field, QStringLiteral("\nПётр"));
    QCOMPARE(field.text(), QString());
    // A read-only field takes nothing.
    field.setText(QStringLiteral("0"));
    field.setReadOnly(true);
    Paste(field, QStringLiteral("5"));
    QCOMPARE(field.text(), QStringLiteral("0"));
}

void OneLineEditTest::typedControlCharactersAreLeftOut() {
    ShownField shown;
    OneLineEdit& field = shown.field;
    // A key whose text carries control characters after a letter, as some
    // keyboard tools send it.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a\tb\u0001c"));
    QApplication::sendEvent(&field, &key);
    QCOMPARE(field.text(), QStringLiteral("abc"));
    // Tab still moves nothing into the field, and Ctrl+A still selects all.
    QTest::keyClick(&field, Qt::Key_Tab);
    QCOMPARE(field.text(), QStringLiteral("abc"));
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field.selectedText(), QStringLiteral("abc"));
}

void OneLineEditTest::textSetByTheProgramHoldsToTheRule() {
    OneLineEdit field;
    field.setText(QStringLiteral("Ива\tнов\nПётр"));
    QCOMPARE(field.text(), QStringLiteral("Иванов"));
}

QTEST_MAIN(OneLineEditTest)
#include "one_line_edit_test.moc"
