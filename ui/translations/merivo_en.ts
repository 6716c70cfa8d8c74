<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>merivo</name>
    <message>
        <source>Недопустимая операция с плавающей точкой</source>
        <translation>Invalid floating-point operation</translation>
    </message>
    <message>
        <source>Деление на ноль</source>
        <translation>Division by zero</translation>
    </message>
    <message>
        <source>Переполнение при операции с плавающей точкой</source>
        <translation>Floating-point overflow</translation>
    </message>
    <message>
        <source>Не корректно введено номинальное значение.</source>
        <translation>The nominal value is not entered correctly.</translation>
    </message>
    <message>
        <source>Не корректно введено количество измерений.</source>
        <translation>The number of measurements is not entered correctly.</translation>
    </message>
    <message>
        <source>Поле &lt;Фамилия&gt; пустое</source>
        <translation>The field &lt;Surname&gt; is empty</translation>
    </message>
    <message>
        <source>Поле &lt;Имя&gt; пустое</source>
        <translation>The field &lt;First name&gt; is empty</translation>
    </message>
    <message>
        <source>Поле &lt;Отчество&gt; пустое</source>
        <translation>The field &lt;Patronymic&gt; is empty</translation>
    </message>
    <message>
        <source>Вы задали очень маленькое число измерений (менее 50).</source>
        <translation>The number of measurements is too small (less than 50).</translation>
    </message>
    <message>
        <source>Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля</source>
        <translation>The upper tolerance limit is zero. Enter a limit other than zero</translation>
    </message>
    <message>
        <source>Нижняя граница по ТЗ нулевая. Введите границу отличную от нуля</source>
        <translation>The lower tolerance limit is zero. Enter a limit other than zero</translation>
    </message>
    <message>
        <source>Недостаточно памяти для выполнения задания</source>
        <translation>Not enough memory to carry out the task</translation>
    </message>
    <message>
        <source>UTF-8 с BOM</source>
        <translation>UTF-8 with BOM</translation>
    </message>
    <message>
        <source>Не корректно введена верхняя граница по ТЗ (нужно целое число от 0 до 100).</source>
        <translation>The upper limit is entered incorrectly (a whole number from 0 to 100 is needed).</translation>
    </message>
    <message>
        <source>Не корректно введена нижняя граница по ТЗ (нужно целое число от 0 до 100).</source>
        <translation>The lower limit is entered incorrectly (a whole number from 0 to 100 is needed).</translation>
    </message>
    <message>
        <source>Не корректно введён процент брака (нужно целое число от 0 до 100).</source>
        <translation>The percentage of defects is entered incorrectly (a whole number from 0 to 100 is needed).</translation>
    </message>
    <message>
        <source>Не корректно введена контрольная операция (нужно 1, 2, 3 или 4).</source>
        <translation>The control operation is entered incorrectly (1, 2, 3 or 4 is needed).</translation>
    </message>
    <message>
        <source>Недостаточно памяти для блока из %1 значений пула</source>
        <translation>Not enough memory for a block of %1 pool values</translation>
    </message>
    <message>
        <source>Слишком большое количество измерений (%1): пул из %2 значений не помещается в 32-битный индекс, допустимо не более 2147483 измерений</source>
        <translation>Too many measurements (%1): a pool of %2 values does not fit a 32-bit index; at most 2147483 measurements are allowed</translation>
    </message>
    <message>
        <source>Недостаточно памяти для данных задания: %1 измерений требуют %2 МБ для рядов значений</source>
        <translation>Not enough memory for the task&apos;s data: %1 measurements need %2 MB for the value series</translation>
    </message>
    <message>
        <source>Недостаточно памяти для данных задания: %1 измерений требуют %2 МБ для пула значений</source>
        <translation>Not enough memory for the task&apos;s data: %1 measurements need %2 MB for the sample pool</translation>
    </message>
    <message>
        <source>Пул исходных значений исчерпан: из %1 значений отобрано только %2 измерений из %3; измените номинальное значение или границы</source>
        <translation>The sample pool ran out: of its %1 values only %2 of %3 measurements were accepted; change the nominal value or the limits</translation>
    </message>
    <message>
        <source>1-я контрольная операция</source>
        <translation>Control operation 1</translation>
    </message>
    <message>
        <source>2-я контрольная операция</source>
        <translation>Control operation 2</translation>
    </message>
    <message>
        <source>3-я контрольная операция</source>
        <translation>Control operation 3</translation>
    </message>
    <message>
        <source>4-я контрольная операция</source>
        <translation>Control operation 4</translation>
    </message>
    <message>
        <source>Значения пула с индекса %1 и дальше недоступны переносимой арифметике этой сборки: там кончается её список поправок косинуса; нужен процессор x86 или сборка с полным списком поправок</source>
        <translation>The pool values from index %1 on are beyond this build&apos;s portable arithmetic: its list of cosine corrections ends there; an x86 processor or a build with the full list of corrections is needed</translation>
    </message>
    <message>
        <source>В ячейке «Фамилия» табуляция, перевод строки или другой управляющий символ: в поле окна такую фамилию не ввести.</source>
        <translation>The cell “Surname” holds a tab, a line break or another control character: no such surname can be typed into the window&apos;s field.</translation>
    </message>
    <message>
        <source>В ячейке «Имя» табуляция, перевод строки или другой управляющий символ: в поле окна такое имя не ввести.</source>
        <translation>The cell “First name” holds a tab, a line break or another control character: no such first name can be typed into the window&apos;s field.</translation>
    </message>
    <message>
        <source>В ячейке «Отчество» табуляция, перевод строки или другой управляющий символ: в поле окна такое отчество не ввести.</source>
        <translation>The cell “Patronymic” holds a tab, a line break or another control character: no such patronymic can be typed into the window&apos;s field.</translation>
    </message>
    <message>
        <source>В этой сборке нет арифметики %1: она есть только в сборке для процессоров x86</source>
        <translation>This build has no %1 arithmetic: only a build for x86 processors has it</translation>
    </message>
    <message>
        <source>Поле &lt;Фамилия&gt; содержит символ %1, которого нет в кодировке Windows-1251</source>
        <translation>The field &lt;Surname&gt; holds the character %1, which the Windows-1251 encoding does not have</translation>
    </message>
    <message>
        <source>Поле &lt;Имя&gt; содержит символ %1, которого нет в кодировке Windows-1251</source>
        <translation>The field &lt;First name&gt; holds the character %1, which the Windows-1251 encoding does not have</translation>
    </message>
    <message>
        <source>Поле &lt;Отчество&gt; содержит символ %1, которого нет в кодировке Windows-1251</source>
        <translation>The field &lt;Patronymic&gt; holds the character %1, which the Windows-1251 encoding does not have</translation>
    </message>
    <message>
        <source>Фамилия</source>
        <translation>Surname</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Отчество</source>
        <translation>Patronymic</translation>
    </message>
    <message>
        <source>Номинал</source>
        <translation>Nominal</translation>
    </message>
    <message>
        <source>Границы известны</source>
        <translation>Limits known</translation>
    </message>
    <message>
        <source>Верхний допуск</source>
        <translation>Upper %</translation>
    </message>
    <message>
        <source>Нижний допуск</source>
        <translation>Lower %</translation>
    </message>
    <message>
        <source>Брак</source>
        <translation>Defects %</translation>
    </message>
    <message>
        <source>Количество</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Операция</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Не корректно введено, известны ли границы (нужно «да» или «нет», yes или no, 1 или 0).</source>
        <translation>Whether the limits are known is not entered correctly (yes or no, да or нет, 1 or 0 is needed).</translation>
    </message>
    <message>
        <source>Задан только один допуск: нужны оба, верхний и нижний, или ни одного.</source>
        <translation>Only one tolerance limit is given: both are needed, the upper and the lower, or neither.</translation>
    </message>
    <message>
        <source>Допуски заданы, а в ячейке «Границы известны» стоит «нет»: оставьте одно из двух.</source>
        <translation>The tolerance limits are given, but the cell “Limits known” says no: keep only one of the two.</translation>
    </message>
    <message>
        <source>В ячейке после закрывающей кавычки есть ещё текст: возьмите в кавычки всю ячейку или уберите кавычки.</source>
        <translation>A cell has more text after its closing quote: put the whole cell in quotes or remove the quotes.</translation>
    </message>
    <message>
        <source>В строке больше ячеек, чем столбцов в заголовке: проверьте, не разделила ли запятая или точка с запятой одну ячейку на две.</source>
        <translation>The row has more cells than the header has columns: check that no comma or semicolon has split one cell in two.</translation>
    </message>
</context>
<context>
    <name>merivo::batch</name>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Строка</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Зерно</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Верхняя граница</source>
        <translation>Upper limit</translation>
    </message>
    <message>
        <source>Нижняя граница</source>
        <translation>Lower limit</translation>
    </message>
    <message>
        <source>Бракованные</source>
        <translation>Defective</translation>
    </message>
    <message>
        <source>Среднее</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Дисперсия</source>
        <translation>Variance</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Не выполнено: создание заданий отменено</source>
        <translation>Not done: making the tasks was cancelled</translation>
    </message>
</context>
<context>
    <name>merivo::ui::AboutBox</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Индивидуальные наборы измерений и контрольные карты для курса статистического контроля качества.</source>
        <translation>Personal measurement data sets and control charts for a course on statistical quality control.</translation>
    </message>
    <message>
        <source>Qt %1</source>
        <translation>Qt %1</translation>
    </message>
    <message>
        <source>Исходный код — под лицензией %1. Программа в этой сборке использует библиотеку Qt Charts, распространяемую на условиях GNU GPL версии 3, поэтому сама программа распространяется на условиях GNU GPL версии 3 (%2).</source>
        <translation>The source code is under the %1 licence. The program as built uses the library Qt Charts, which is distributed under the GNU GPL version 3, so the program itself is distributed under the GNU GPL version 3 (%2).</translation>
    </message>
</context>
<context>
    <name>merivo::ui::ChartSubject</name>
    <message>
        <source>%1 · зерно %2 · %3-я контрольная операция · измерений: %4</source>
        <translation>%1 · seed %2 · control operation %3 · measurements: %4</translation>
    </message>
</context>
<context>
    <name>merivo::ui::ClassSettings</name>
    <message>
        <source>границы по ТЗ: верхняя %1 %, нижняя %2 %</source>
        <translation>tolerance limits: upper %1 %, lower %2 %</translation>
    </message>
    <message>
        <source>границы по ТЗ неизвестны (по 20 %)</source>
        <translation>tolerance limits unknown (20 % each)</translation>
    </message>
    <message>
        <source>Пустые ячейки списка берут значения с вкладки «Исходные данные»: номинальное значение %1, измерений %2, %3, брак %4 %, %5.</source>
        <translation>Empty cells of the roster take their values from the tab “Input data”: nominal value %1, measurements %2, %3, defects %4 %, %5.</translation>
    </message>
</context>
<context>
    <name>merivo::ui::ControlChartPanel</name>
    <message>
        <source>ВГР</source>
        <translation>UCL</translation>
    </message>
    <message>
        <source>ЦЛ</source>
        <translation>CL</translation>
    </message>
    <message>
        <source>НГР</source>
        <translation>LCL</translation>
    </message>
    <message>
        <source>Список нарушений выводит merivo-cli с --analysis.</source>
        <translation>merivo-cli with --analysis prints the list of breaks.</translation>
    </message>
    <message>
        <source>Точек с нарушениями правил: %1 из %2; отметки закрыли бы данные.</source>
        <translation>Points that break a rule: %1 of %2; their marks would hide the data.</translation>
    </message>
</context>
<context>
    <name>merivo::ui::GradesModel</name>
    <message>
        <source>нет ответов</source>
        <translation>no answers</translation>
    </message>
    <message>
        <source>несколько ответов</source>
        <translation>several answers</translation>
    </message>
    <message>
        <source>нет в ключе</source>
        <translation>not in the key</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Строка</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>Фамилия</source>
        <translation>Surname</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Отчество</source>
        <translation>Patronymic</translation>
    </message>
    <message>
        <source>Идентификатор</source>
        <translation>Identifier</translation>
    </message>
    <message>
        <source>Баллы</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Отзыв</source>
        <translation>Feedback</translation>
    </message>
</context>
<context>
    <name>merivo::ui::GradingPanel</name>
    <message>
        <source>относительный</source>
        <translation>relative</translation>
    </message>
    <message>
        <source>абсолютный</source>
        <translation>absolute</translation>
    </message>
    <message>
        <source>значащих цифр</source>
        <translation>significant digits</translation>
    </message>
    <message>
        <source>Проверить ответы</source>
        <translation>Grade the answers</translation>
    </message>
    <message>
        <source>Ответы студентов (CSV)</source>
        <translation>Students&apos; answers (CSV)</translation>
    </message>
    <message>
        <source>Обзор…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>Допуск для среднего и дисперсии</source>
        <translation>Tolerance of the mean and the variance</translation>
    </message>
    <message>
        <source>Баллы:</source>
        <translation>Points:</translation>
    </message>
    <message>
        <source>бракованные</source>
        <translation>defects</translation>
    </message>
    <message>
        <source>среднее</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>дисперсия</source>
        <translation>variance</translation>
    </message>
    <message>
        <source>Бракованные сравниваются с ключом точно. Оценки записываются в папку для заданий: grades.csv для журнала Moodle, grades.json и, для Canvas, grades-canvas.csv.</source>
        <translation>The defect count must be the key&apos;s exactly. The grades are written into the folder for the tasks: grades.csv for Moodle&apos;s grade book, grades.json and, for Canvas, grades-canvas.csv.</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Grade</translation>
    </message>
    <message>
        <source>Проверено студентов: %1 из %2 (допуск %3).</source>
        <translation>Students graded: %1 of %2 (tolerance %3).</translation>
    </message>
    <message>
        <source>Без ответов (строки списка): %1.</source>
        <translation>No answers (rows of the roster): %1.</translation>
    </message>
    <message>
        <source>С несколькими ответами, не проверены: %1.</source>
        <translation>Several answers, not graded: %1.</translation>
    </message>
    <message>
        <source>Без ответов в ключе: %1.</source>
        <translation>No answers in the key: %1.</translation>
    </message>
    <message>
        <source>Строки файла ответов, не сопоставленные ни с кем: %1.</source>
        <translation>Rows of the answers that match nobody: %1.</translation>
    </message>
    <message>
        <source>Файл для журнала Moodle не записан: в списке группы нет столбца Email, ID number или Username.</source>
        <translation>No file for Moodle&apos;s grade book: the roster has no column Email, ID number or Username.</translation>
    </message>
    <message>
        <source>Не выгружены в журнал (пустой «%1»): %2.</source>
        <translation>Not in the grade book file (empty “%1”): %2.</translation>
    </message>
    <message>
        <source>Оценки: %1.</source>
        <translation>Grades: %1.</translation>
    </message>
    <message>
        <source>Ответы студентов</source>
        <translation>Students&apos; answers</translation>
    </message>
    <message>
        <source>Таблицы ответов (*.csv *.txt);;Все файлы (*)</source>
        <translation>Tables of answers (*.csv *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Не корректно введён допуск: относительный — число больше 0 и меньше 1 (1e-5), абсолютный — число не меньше 0 (0,005), значащих цифр — целое число от 1 до 30.</source>
        <translation>The tolerance is not valid: relative, a number above 0 and below 1 (1e-5); absolute, a number of at least 0 (0.005); significant digits, a whole number from 1 to 30.</translation>
    </message>
    <message>
        <source>Хотя бы один ответ должен давать баллы.</source>
        <translation>At least one answer must give points.</translation>
    </message>
    <message>
        <source>Укажите папку для заданий, в которой лежит ключ ответов.</source>
        <translation>Choose the folder for the tasks, which holds the answer key.</translation>
    </message>
    <message>
        <source>Укажите файл ответов студентов.</source>
        <translation>Choose the file of the students&apos; answers.</translation>
    </message>
    <message>
        <source>Ответы не проверены: %1</source>
        <translation>The answers were not graded: %1</translation>
    </message>
</context>
<context>
    <name>merivo::ui::GroupTab</name>
    <message>
        <source>табуляция</source>
        <translation>tab</translation>
    </message>
    <message>
        <source>Список группы (CSV)</source>
        <translation>Class roster (CSV)</translation>
    </message>
    <message>
        <source>Обзор…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>Папка для заданий</source>
        <translation>Folder for the tasks</translation>
    </message>
    <message>
        <source>Создать задания</source>
        <translation>Make the tasks</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%v из %m</source>
        <translation>%v of %m</translation>
    </message>
    <message>
        <source>Список группы</source>
        <translation>Class roster</translation>
    </message>
    <message>
        <source>Списки группы (*.csv *.txt);;Все файлы (*)</source>
        <translation>Class rosters (*.csv *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Укажите файл списка группы.</source>
        <translation>Choose the file of the class roster.</translation>
    </message>
    <message>
        <source>Укажите папку для заданий.</source>
        <translation>Choose the folder for the tasks.</translation>
    </message>
    <message>
        <source>Список группы не прочитан: %1</source>
        <translation>The class roster was not read: %1</translation>
    </message>
    <message>
        <source>В папке «%1» уже есть задания группы. Заменить их новыми?</source>
        <translation>The folder “%1” already holds a class&apos;s tasks. Replace them with new ones?</translation>
    </message>
    <message>
        <source>Студентов в списке: %1 (%2, разделитель %3).</source>
        <translation>Students on the roster: %1 (%2, separator %3).</translation>
    </message>
    <message>
        <source>Отмена…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>Идёт создание заданий группы. Отменить его и закрыть окно?</source>
        <translation>The class&apos;s tasks are being made. Cancel that and close the window?</translation>
    </message>
    <message>
        <source>Задания созданы: %1 из %2.</source>
        <translation>Tasks made: %1 of %2.</translation>
    </message>
    <message>
        <source>Строки с ошибками: %1.</source>
        <translation>Rows with errors: %1.</translation>
    </message>
    <message>
        <source>Задания не созданы: %1</source>
        <translation>The tasks were not made: %1</translation>
    </message>
    <message>
        <source>Это значение с вкладки «Исходные данные» получают пустые ячейки списка (строк: %1). Исправьте его там или заполните эти ячейки в списке.</source>
        <translation>Empty cells of the roster take this value from the tab “Input data” (rows: %1). Correct it there or fill in those cells of the roster.</translation>
    </message>
    <message>
        <source>Создание заданий отменено после %1 из %2 строк; задания созданы: %3.</source>
        <translation>Making the tasks was cancelled after %1 of %2 rows; tasks made: %3.</translation>
    </message>
    <message>
        <source>Столбца с идентификатором для журнала оценок (Email, ID number или Username) в списке нет.</source>
        <translation>The roster has no identifier column for the grade book (Email, ID number or Username).</translation>
    </message>
    <message>
        <source>Идентификатор для журнала оценок: столбец «%1».</source>
        <translation>Identifier for the grade book: the column “%1”.</translation>
    </message>
    <message>
        <source>Внимание: в строках %1 имя начинается или кончается пробелом; зерно учитывает эти пробелы, как их учитывает поле окна.</source>
        <translation>Note: in rows %1 a name begins or ends with a blank; the seed counts these blanks, as the window&apos;s field does.</translation>
    </message>
    <message>
        <source>Удалены папки прежних студентов: %1.</source>
        <translation>Folders of earlier students removed: %1.</translation>
    </message>
    <message>
        <source>Из папок прежних студентов удалены списки, другие файлы оставлены: %1.</source>
        <translation>Lists removed from the folders of earlier students, their other files kept: %1.</translation>
    </message>
    <message>
        <source>Прежние списки в папке «%1» не удалены (%2): их не описывает ключ ответов.</source>
        <translation>The earlier lists in the folder “%1” were not removed (%2): the answer key does not describe them.</translation>
    </message>
    <message>
        <source>Ключ ответов не записан: %1</source>
        <translation>The answer key was not written: %1</translation>
    </message>
    <message>
        <source>Ключ ответов не записан: создание заданий не закончено.</source>
        <translation>The answer key was not written: making the tasks did not finish.</translation>
    </message>
    <message>
        <source>Задания не созданы: папку «%1» заполняет другой запуск.</source>
        <translation>No tasks made: another run is filling the folder “%1”.</translation>
    </message>
    <message>
        <source>В папку «%1» сейчас пишет другой запуск Merivo (окно или merivo-cli). Дождитесь, пока он закончит, или выберите другую папку.</source>
        <translation>Another run of Merivo (a window or merivo-cli) is writing into the folder “%1” now. Wait until it has finished, or choose another folder.</translation>
    </message>
    <message>
        <source>%1 и %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Ключ ответов: %1.</source>
        <translation>Answer key: %1.</translation>
    </message>
</context>
<context>
    <name>merivo::ui::HistogramChartView</name>
    <message>
        <source>Гистограмма</source>
        <translation>Histogram</translation>
    </message>
</context>
<context>
    <name>merivo::ui::LineListView</name>
    <message>
        <source>Вставить пусту&amp;ю строку</source>
        <translation>Insert &amp;Empty Line</translation>
    </message>
</context>
<context>
    <name>merivo::ui::MovingRangeChartView</name>
    <message>
        <source>ВГР</source>
        <translation>UCL</translation>
    </message>
    <message>
        <source>Карта скользящих размахов</source>
        <translation>Moving range chart</translation>
    </message>
</context>
<context>
    <name>merivo::ui::RowNumbers</name>
    <message>
        <source>%1 и ещё %2</source>
        <translation>%1 and %2 more</translation>
    </message>
</context>
<context>
    <name>merivo::ui::RuleBreakDialog</name>
    <message>
        <source>Нарушения правил</source>
        <translation>Rule violations</translation>
    </message>
    <message>
        <source>Проверены %1; точек на карте: %2.</source>
        <translation>Rules checked: %1; points on the chart: %2.</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>merivo::ui::RuleBreakList</name>
    <message>
        <source>точка за границей регулирования (дальше 3σ от центральной линии)</source>
        <translation>a point beyond a control limit (more than 3σ from the centre line)</translation>
    </message>
    <message>
        <source>%1 точек подряд по одну сторону от центральной линии</source>
        <translation>%1 points in a row on one side of the centre line</translation>
    </message>
    <message>
        <source>шесть точек подряд монотонно растут или падают</source>
        <translation>six points in a row steadily rising or falling</translation>
    </message>
    <message>
        <source>четырнадцать точек подряд попеременно растут и падают</source>
        <translation>fourteen points in a row alternating up and down</translation>
    </message>
    <message>
        <source>две из трёх точек подряд дальше 2σ по одну сторону</source>
        <translation>two of three points in a row beyond 2σ on the same side</translation>
    </message>
    <message>
        <source>четыре из пяти точек подряд дальше 1σ по одну сторону</source>
        <translation>four of five points in a row beyond 1σ on the same side</translation>
    </message>
    <message>
        <source>пятнадцать точек подряд в пределах 1σ от центральной линии</source>
        <translation>fifteen points in a row within 1σ of the centre line</translation>
    </message>
    <message>
        <source>восемь точек подряд дальше 1σ по обе стороны, ни одной в пределах 1σ</source>
        <translation>eight points in a row beyond 1σ on either side, none within 1σ</translation>
    </message>
    <message>
        <source>Правило %1 — %2</source>
        <translation>Rule %1 — %2</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>четыре правила Western Electric</source>
        <translation>the four Western Electric rules</translation>
    </message>
    <message>
        <source>все восемь правил Нельсона</source>
        <translation>all eight Nelson rules</translation>
    </message>
    <message>
        <source>Точка %1 нарушает:</source>
        <translation>Point %1 breaks:</translation>
    </message>
</context>
<context>
    <name>merivo::ui::SaveDialog</name>
    <message>
        <source>Папка &lt;%1&gt; не существует. Выберите существующую папку.</source>
        <translation>The folder &lt;%1&gt; does not exist. Choose a folder that exists.</translation>
    </message>
</context>
<context>
    <name>merivo::ui::SystemDialogs</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>merivo::ui::TForm1</name>
    <message>
        <source>Исходные данные</source>
        <translation>Input data</translation>
    </message>
    <message>
        <source>Выходные данные</source>
        <translation>Output data</translation>
    </message>
    <message>
        <source>Фамилия</source>
        <translation>Surname</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Отчество</source>
        <translation>Patronymic</translation>
    </message>
    <message>
        <source>Номинальное значение</source>
        <translation>Nominal value</translation>
    </message>
    <message>
        <source>Границы по ТЗ известны </source>
        <translation>Tolerance limits known</translation>
    </message>
    <message>
        <source>Верхняя граница по ТЗ %</source>
        <translation>Upper tolerance limit, %</translation>
    </message>
    <message>
        <source>Верхняя граница</source>
        <translation>Upper limit</translation>
    </message>
    <message>
        <source>Нижняя граница по ТЗ %</source>
        <translation>Lower tolerance limit, %</translation>
    </message>
    <message>
        <source>ВДФ</source>
        <translation>Defects, %</translation>
    </message>
    <message>
        <source>Контрольные операции</source>
        <translation>Control operations</translation>
    </message>
    <message>
        <source>Настройка </source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Кол-во измерений</source>
        <translation>Number of measurements</translation>
    </message>
    <message>
        <source>Результаты</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Бракованные</source>
        <translation>Defective</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Статус генерации данных:</source>
        <translation>Data generation progress:</translation>
    </message>
    <message>
        <source>Исследуемый ТП</source>
        <translation>Studied process</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Устоявшийся ТП</source>
        <translation>Settled process</translation>
    </message>
    <message>
        <source>Среднее</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Дисперсия</source>
        <translation>Variance</translation>
    </message>
    <message>
        <source>Группа</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>Зерно</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Значение «%1» поля «%2» не читается как десятичное число.</source>
        <translation>The value “%1” of the field “%2” cannot be read as a decimal number.</translation>
    </message>
    <message>
        <source>Введите его десятичными цифрами: %1.</source>
        <translation>Enter it in decimal digits: %1.</translation>
    </message>
    <message>
        <source>исследуемый ТП.txt</source>
        <translation>studied process.txt</translation>
    </message>
    <message>
        <source>устоявшийся ТП.txt</source>
        <translation>settled process.txt</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;About</translation>
    </message>
</context>
<context>
    <name>merivo::ui::TForm2</name>
    <message>
        <source>Контрольная карта индивидуальных значений</source>
        <translation>Control chart of individual values</translation>
    </message>
    <message>
        <source>Контрольная карта.png</source>
        <translation>Control chart.png</translation>
    </message>
    <message>
        <source>Сохранить изображение…</source>
        <translation>Save image…</translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Границы регулирования</source>
        <translation>Control limits</translation>
    </message>
    <message>
        <source>Нарушения правил</source>
        <translation>Rule violations</translation>
    </message>
    <message>
        <source>Карта скользящих размахов</source>
        <translation>Moving range chart</translation>
    </message>
    <message>
        <source>Гистограмма</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>Правила</source>
        <translation>Rules</translation>
    </message>
    <message>
        <source>Все восемь правил Нельсона</source>
        <translation>All eight Nelson rules</translation>
    </message>
    <message>
        <source>Четыре правила Western Electric</source>
        <translation>The four Western Electric rules</translation>
    </message>
    <message>
        <source>Не удалось сохранить изображение в файл %1.
%2</source>
        <translation>Could not save the image to the file %1.
%2</translation>
    </message>
    <message>
        <source>Список нарушений — в контекстном меню карты.</source>
        <translation>The list of breaks is in the chart&apos;s context menu.</translation>
    </message>
    <message>
        <source>Список нарушений…</source>
        <translation>List of breaks…</translation>
    </message>
    <message>
        <source>контрольная карта.png</source>
        <translation>control chart.png</translation>
    </message>
</context>
<context>
    <name>merivo::ui::WriteFailure</name>
    <message>
        <source>Папки «%1» нет.</source>
        <translation>There is no folder “%1”.</translation>
    </message>
    <message>
        <source>Папка доступна только для чтения.</source>
        <translation>The folder is read-only.</translation>
    </message>
    <message>
        <source>На месте файла — папка с тем же именем.</source>
        <translation>A folder of the same name stands in the file&apos;s place.</translation>
    </message>
    <message>
        <source>Файл доступен только для чтения.</source>
        <translation>The file is read-only.</translation>
    </message>
    <message>
        <source>Нет права на запись в папку «%1».</source>
        <translation>There is no right to write into the folder “%1”.</translation>
    </message>
    <message>
        <source>На диске нет места.</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>Файл не удалось создать.</source>
        <translation>The file could not be created.</translation>
    </message>
    <message>
        <source>Запись файла прервалась.</source>
        <translation>Writing the file broke off.</translation>
    </message>
    <message>
        <source>Прежний файл остался без изменений.</source>
        <translation>The earlier file is left as it was.</translation>
    </message>
    <message>
        <source>Система сообщает: %1.</source>
        <translation>The system says: %1.</translation>
    </message>
</context>
<context>
    <name>merivo::web::Page</name>
    <message>
        <source>Показать на карте</source>
        <translation>Show on the chart</translation>
    </message>
    <message>
        <source>Сохранить изображение (SVG)</source>
        <translation>Save image (SVG)</translation>
    </message>
    <message>
        <source>Сохранить изображение (PNG)</source>
        <translation>Save image (PNG)</translation>
    </message>
    <message>
        <source>Сохранить оба списка (CSV)</source>
        <translation>Save both lists (CSV)</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Десятичный разделитель</source>
        <translation>Decimal separator</translation>
    </message>
    <message>
        <source>Запомнить моё имя на этом устройстве</source>
        <translation>Remember my name on this device</translation>
    </message>
    <message>
        <source>Всё считается на этом устройстве: страница ничего никуда не отправляет.</source>
        <translation>Everything is computed on this device: the page sends nothing anywhere.</translation>
    </message>
    <message>
        <source>Загрузка вычислительного модуля…</source>
        <translation>Loading the computing module…</translation>
    </message>
    <message>
        <source>Не удалось загрузить вычислительный модуль: %1</source>
        <translation>The computing module could not be loaded: %1</translation>
    </message>
    <message>
        <source>исследуемый и устоявшийся ТП.csv</source>
        <translation>studied and settled process.csv</translation>
    </message>
</context>
</TS>
