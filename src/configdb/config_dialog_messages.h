/*
 * Holds the Russian wording of the dialog's frame, in ConfigDlgText, and of the controls on its
 * pages, in ConfigPageText, as UTF-16 literals. Several markers inside the texts carry structure
 * and have to survive any rewording: a bar parts the items of a choice, an ampersand stands before
 * a shortcut letter, %1 marks the place of an inserted value, and two semicolons part file
 * filters. Items are counted by their place in the list, so one inserted in the middle shifts the
 * number of those after it. Blanks at the edges belong to the captions.
 */
#pragma once
// The texts of the "Конфигурация" dialog and of its package settings, each kept here once.

namespace ConfigDlgText {
inline constexpr char16_t Caption[] = u"Конфигурация";
inline constexpr char16_t Saving[] = u"Сохранение конфигурации";
// The wait texts of the pages' savers, in the saving order.
inline constexpr char16_t SavingInit[] = u"Начальная установка...";
// The wait text and the page title do not share their wording: this one says accounting policy,
// while PageControl says level of control. SavingDialog and PageDialog differ too.
inline constexpr char16_t SavingControl[] = u"Учетная политика...";
inline constexpr char16_t SavingPrint[] = u"Тексты документов...";
inline constexpr char16_t SavingDefaults[] = u"Умолчания...";
inline constexpr char16_t SavingAuthor[] = u"Авторизация...";
inline constexpr char16_t SavingDialog[] = u"Интерфейс...";
inline constexpr char16_t NotSaved[] = u"Не сохранены параметры: ";
// Takes the file, the line number and the detail. With QString::arg called once per value, a file
// name that itself contains %2 would be filled by the next call; passing all three strings in one
// call avoids that.
inline constexpr char16_t DamagedParams[] = u"Повреждён файл параметров %1, строка %2: %3";

// The page titles run in a different order from the wait texts above: defaults come before
// printing here, but after it there. Match them by name, not by position.
inline constexpr char16_t PageInit[] = u"Начальная установка";
inline constexpr char16_t PageControl[] = u"Уровень контроля";
inline constexpr char16_t PageDefaults[] = u"Умолчания";
inline constexpr char16_t PagePrint[] = u"Печать документов";
inline constexpr char16_t PageAuthor[] = u"Авторизация";
inline constexpr char16_t PageDialog[] = u"Диалог";
inline constexpr char16_t UchetAll[] = u"Для всех операторов";
inline constexpr char16_t UchetOper[] = u"Для текущего оператора";
inline constexpr char16_t Lens[] = u"Длины текстовых полей";
inline constexpr char16_t NumTables[] = u"Таблицы с номерами строк";
inline constexpr char16_t AllRee[] = u"Табличные формы с реестрами по всем типам документов";
inline constexpr char16_t SprMol[] = u"Справочники";
inline constexpr char16_t SprDog[] = u"Договора";
inline constexpr char16_t NumDocs[] = u"Нумерация";
inline constexpr char16_t EMail[] = u"Почта";
inline constexpr char16_t Cache[] = u"Кэширование";
inline constexpr char16_t TFCache[] = u"Кэширование для табличных форм";
inline constexpr char16_t TFThread[] = u"Асинхронная загрузка";
inline constexpr char16_t Warnings[] = u"Подтверждения";
inline constexpr char16_t TForms[] = u"Табличные формы";
inline constexpr char16_t ReeCache[] = u"Реестры";
inline constexpr char16_t BankClient[] = u"Банк-клиент";
inline constexpr char16_t Save[] = u"Сохранить";
// Shown beside the buttons to anyone but an administrator.
inline constexpr char16_t GeneralReadOnly[] =
    u"Общие настройки предприятия изменяет только администратор: здесь они только для просмотра.";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t AutorBox[] = u" Доступ к справочнику \"Операции и проводки\" ";
inline constexpr char16_t Autor[] = u"авторизация доступа к журналу операций (ЖХО)";
inline constexpr char16_t AddKSpr[] = u"Добавить...";
inline constexpr char16_t AuthorHeader[] = u"Обратите внимание:";
// Tells the user two rules: the group can be set only after logging on with a non-empty operator
// code, and administrator rights cancel part of its effect. A change to either rule has to be
// reflected here.
inline constexpr char16_t AuthorLabel[] =
    u"Параметры этой группы можно задавать, только если Вы вошли в задачу с непустым кодом оператора. "
    u"Действие авторизации частично отменяется, если Вам даны права администратора.";
}  // namespace ConfigDlgText

// The controls of the pages.
namespace ConfigPageText {
inline constexpr char16_t NoRefBook[] = u"Справочник пока недоступен";
// Written in Cyrillic; its first two letters have Latin look-alikes that would not compare equal.
inline constexpr char16_t CurrencyKind[] = u"ВАЛ";
// Ends in a colon and blank for the refused code to follow, as BadNumber and BadDate do;
// NoTaxScheme instead has its value set into the middle through %1.
inline constexpr char16_t BadCurrency[] = u"Неверный код валюты: ";
inline constexpr char16_t CurrencyChoice[] = u"Валюты";
inline constexpr char16_t CurrencyHeader[] = u"Код";
inline constexpr char16_t NoTaxScheme[] = u"Схема с кодом %1 не найдена в справочнике";
inline constexpr char16_t NoPeriodItem[] = u"Не выбран месяц (квартал) текущего отчетного периода";
inline constexpr char16_t BadNumber[] = u"Неверное число: ";
// Twelve items, January first. Split at the bars and counted from 0, index 4 is May, so a month
// number needs 1 taken off.
inline constexpr char16_t Months[] =
    u"Январь|Февраль|Март|Апрель|Май|Июнь|Июль|Август|Сентябрь|Октябрь|Ноябрь|Декабрь";
// A month counted from 1 belongs to index (month - 1) / 3 in whole numbers: May gives 4 / 3 = 1,
// the second quarter.
inline constexpr char16_t Quarters[] = u"I квартал|II квартал|III квартал|IV квартал";
inline constexpr char16_t SelfCode[] = u"Код";
inline constexpr char16_t PartnerCard[] = u"Карточка";
// In a Qt caption the ampersand makes the next letter the Alt shortcut and is not shown itself; a
// literal ampersand has to be doubled.
inline constexpr char16_t Predpr[] = u"&Наименование Вашего предприятия:";
inline constexpr char16_t OtP[] = u" &Размер отчетного периода ";
// Month is index 0 and quarter 1, the same order as in PeriodNDSItems. The two are separate
// constants, one for the reporting period and one for the VAT period, so a change here does not
// reach the other.
inline constexpr char16_t OtPItems[] = u"Месяц|Квартал";
inline constexpr char16_t PeriodBox[] = u" Текущий отчетный период ";
inline constexpr char16_t SbNal[] = u"Код НДС по справочнику";
inline constexpr char16_t UchPol[] = u"Учетная политика в книге продаж, применявшаяся до 01.01.2006 г.  ";
inline constexpr char16_t UchPolItems[] = u"по оплате|по отгрузке";
inline constexpr char16_t PodNal[] = u"В хозяйственных  договорах расчет налога от общей суммы";
inline constexpr char16_t NpBack[] = u"Налог от общей суммы рассчитывается по обратным %";
inline constexpr char16_t Rubli[] = u"Код местной валюты";
inline constexpr char16_t MovieBox[] = u" Товарный раздел ";
inline constexpr char16_t IsNds[] = u"налоги - от цены с налогом";
inline constexpr char16_t IsVal[] = u"учет ведется в валюте";
inline constexpr char16_t IsValRub[] = u"пересчет валюта/рубли";
inline constexpr char16_t UseKurs1[] = u"пересчет на новый курс";
inline constexpr char16_t UseKurs2[] = u"переспросить";
inline constexpr char16_t Nxoz[] = u"Последний номер хозяйственной операции в журнале";
inline constexpr char16_t DefNal[] = u"Схема налогов по умолчанию";
inline constexpr char16_t ValGX[] = u"Код валюты в проводке";
inline constexpr char16_t ValGXDok[] = u"Для всех документов";
// Carries the heading for the switches after it: DivByRows and CheckOldPeriod begin with a dash
// and continue this sentence, so they lose their sense away from it.
inline constexpr char16_t DivByGTD[] = u"При включении в книги: - разбивать по № ГТД";
inline constexpr char16_t DivByRows[] = u"- разбивать построчно      ";
inline constexpr char16_t CheckOldPeriod[] = u"- проводить проверку за предыдущий год";
inline constexpr char16_t BadDate[] = u"Неверная дата: ";
inline constexpr char16_t Editor[] = u" Текстовый редактор ";
inline constexpr char16_t EditorItems[] = u"Зависит от &типа файла|Редактор &Трамин SQL|Microsoft &Word|&Другой";
inline constexpr char16_t TxtPath[] = u"Полный путь к папке с текстами &документов:";
inline constexpr char16_t EditorProgram[] = u"Полное имя программы - текстового &редактора:";
inline constexpr char16_t PSt[] = u"Полный путь к папке с &шаблонами документов:";
inline constexpr char16_t BooksBox[] = u" Работа с книгами продаж и покупок ";
// The breaks inside are carriage return plus line feed, as in AutoGP_GO and OplatEdit; code that
// measures or splits the lines has to expect both characters.
inline constexpr char16_t BooksAvans[] =
    u"Дата, начиная с которой производится \r\nрегистрация счетов-фактур на аванс\r\nв книге покупок";
inline constexpr char16_t PeriodNDS[] = u" Размер периода по НДС ";
inline constexpr char16_t PeriodNDSItems[] = u"Месяц|Квартал";
inline constexpr char16_t WordSupport[] = u"Поддержка печати документов .docx...";
inline constexpr char16_t EditorDialog[] = u"Укажите программу-редактор";
// Qt file-dialog syntax: two semicolons part the filters, and the pattern stands in brackets. The
// last pattern is a bare asterisk, which also matches names without a dot.
inline constexpr char16_t EditorFilter[] = u"Приложение (*.exe);;Все файлы (*)";
inline constexpr char16_t NotesDialog[] = u"Укажите файл записной книжки";
inline constexpr char16_t NotesFilter[] = u"Текстовый файл (*.txt);;Файл в формате RTF (*.rtf);;Все файлы (*)";
inline constexpr char16_t Notes[] = u"Файл записной книжки";
inline constexpr char16_t SprMolGroup[] = u" При выборе МОЛ из справочника...";
inline constexpr char16_t SprMolItems[] = u"показывать только МОЛ|показывать всю картотеку";
inline constexpr char16_t SprAgentGroup[] = u" При выборе агента из справочника...";
inline constexpr char16_t SprAgentItems[] = u"показать только агентов|показать всю картотеку";
inline constexpr char16_t AutoGP_GO[] =
    u"заполнять реквизиты грузополучателя/грузоотправителя\r\nреквизитами плательщика/поставщика";
inline constexpr char16_t ValRubDog[] = u" Выбор номера договора в двусмысленном контексте ";
// Three items over two adjacent literals, which the compiler joins without adding anything. The
// bar closing the first literal is what parts the second item from the third.
inline constexpr char16_t ValRubDogItems[] =
    u"из валютного или рублевого журнала - на выбор оператора|из валютного журнала - при наличии табличной формы|"
    u"из рублевого журнала - при наличии табличной формы";
inline constexpr char16_t Cod1Dog[] = u"выбирать среди договоров с одним партнером";
inline constexpr char16_t DocNums[] = u" Если номер нового документа не отвечает форме нумерации ";
// Index 0 asks the operator, 1 changes the numbering in the reference book, 2 accepts the number
// and leaves the numbering alone, 3 demands a corrected number. The bar at the end of the first
// literal parts items 1 and 2.
inline constexpr char16_t DocNumsItems[] =
    u"переспросить у оператора, как следует поступить|изменить нумерацию документов этого типа в справочнике|"
    u"номер принять, нумерацию в справочнике не изменять|потребовать от оператора исправить номер документа";
inline constexpr char16_t UniqueNums[] = u"Уникальная нумерация:";
inline constexpr char16_t SPRNOMAllow[] = u"номенклатура";
inline constexpr char16_t PLTRAllow[] = u"партнеры";
inline constexpr char16_t MailHeader[] = u"При отправке электронной почты...";
inline constexpr char16_t FormMode[] = u"Всегда выводить диалоговую форму настройки ";
inline constexpr char16_t Mastmplt[] = u"Формировать электронное письмо по шаблону";
inline constexpr char16_t MassMail[] = u"Разрешена массовая рассылка по отобранным строкам";
inline constexpr char16_t ConfirmGroup[] = u" Запрашивать подтверждение...";
inline constexpr char16_t CloseTf[] = u"перед закрытием табличной формы";
inline constexpr char16_t CloseSForm[] = u"перед отменой изменений в экранной форме";
inline constexpr char16_t Terminate[] = u"перед завершением работы программы";
inline constexpr char16_t AutoNums[] = u"перед изменением занятого номера нового документа";
inline constexpr char16_t FullLoad[] = u"перед загрузкой кэшированной таблицы целиком";
inline constexpr char16_t FirstRec[] = u" На какую строку позиционировать ЖХО при открытии? ";
inline constexpr char16_t FirstRecItems[] = u"по умолчанию|на первую|на последнюю";
inline constexpr char16_t CacheTree[] =
    u"Если в кэшированной табличной форме с деревом не задана  ветка дерева по умолчанию,  какую выбирать при открытии? ";
inline constexpr char16_t CacheTreeItems[] = u"все группы (все отделы)|по группам (по отделам)";
inline constexpr char16_t CodeFilter[] = u"Использовать программный фильтр в табличных формах:";
inline constexpr char16_t CodeFilter1[] = u"для разграничения доступа";
inline constexpr char16_t CodeFilter2[] = u"для дерева по отделам";
inline constexpr char16_t CacheDupeHeader[] = u"При дублировании документов в реестрах с кэшированием";
inline constexpr char16_t CacheDupe[] = u" переходить автоматически к строке созданного документа ";
// Three items: every caching mode, only the whole-register mode, and not at all. The choice that
// switches the jump off is therefore the last index, 2, not 0.
inline constexpr char16_t CacheDupeItems[] =
    u"для всех имеющихся режимов кэширования реестров|только при использовании режима \"реестр целиком\"|"
    u"не применять этот режим при кэшировании реестров";
inline constexpr char16_t UseP_St[] = u"Использовать общий путь к папке с &шаблонами документов";
inline constexpr char16_t BankCli[] = u"Путь к папке с шаблонами для подсистемы \"Банк-Клиент\"";
inline constexpr char16_t AccountsBox[] = u" Счета бухгалтерского учета ";
inline constexpr char16_t ChtKassa[] = u"для учета наличности в &кассе";
inline constexpr char16_t ChtPotch[] = u"расчеты с &подотчетными лицами";
inline constexpr char16_t ChtZarp[] = u"расчеты по &оплате труда";
inline constexpr char16_t OkrBox[] = u" Число знаков округления ";
inline constexpr char16_t OkrB[] = u"баланс (кроме формул)";
inline constexpr char16_t OkrNd[] = u"налоги в платежах";
inline constexpr char16_t OkrNs[] = u"обратный процент налога";
inline constexpr char16_t DatesWarn[] = u" Уровень предупреждения при вводе даты в ЖХО для даты... ";
inline constexpr char16_t DatesBefore[] = u"...до отчетного периода";
inline constexpr char16_t DatesAfter[] = u"...после отчетного периода";
inline constexpr char16_t BegWarn[] = u"&Предупреждение";
inline constexpr char16_t BegStop[] = u"&Запрещение ввода";
inline constexpr char16_t BegHide[] = u"&Не видно в журнале";
// The same words as BegWarn and BegStop, with the mark moved to the second letter, which keeps
// their shortcuts apart from those of the first group. The third levels are no pair: BegHide hides
// entries from the journal, EndNo does nothing.
inline constexpr char16_t EndWarn[] = u"П&редупреждение";
inline constexpr char16_t EndStop[] = u"З&апрещение ввода";
inline constexpr char16_t EndNo[] = u"&Ничего";
inline constexpr char16_t EditProv[] = u" Проведенные документы... ";
// Grows stricter with the index: 0 allows editing, 1 warns, 2 forbids. LevelProvItems runs the
// same way, from no check to strict control.
inline constexpr char16_t EditProvItems[] = u"Можно корректировать|Выдача предупреждения|Корректировать нельзя";
inline constexpr char16_t LevelProv[] = u" Корреспонденция счетов... ";
inline constexpr char16_t LevelProvItems[] = u"Не проверяется|Уровень предупреждения|Строгий контроль";
// The sense is reversed: this heading lists what may be left uncleaned when a document is deleted,
// so a ticked DelProv, DelBook or DelOpl means those entries may stay.
inline constexpr char16_t DelHeader[] = u"  Удаляя документ, можно не чистить:";
inline constexpr char16_t DelProv[] = u"проводки в ЖХО";
inline constexpr char16_t DelBook[] = u"записи в книгах";
inline constexpr char16_t DelOpl[] = u"взаиморасчеты";
inline constexpr char16_t CheckAktVzm[] = u"Запрет на неравенство сумм в акте взаимозачета";
inline constexpr char16_t NoDeletePD[] = u"Запрещено удалять проведенные документы";
inline constexpr char16_t FillKodDolg[] = u"Обязательное заполнение кода должности";
inline constexpr char16_t OtdStart[] = u"Обязательное заполнение даты создания подразделения";
inline constexpr char16_t DateFill[] = u" Подсказывать в ЖХО дату ";
inline constexpr char16_t DateFillItems[] = u"В отчетном периоде|Сегодняшнюю дату";
inline constexpr char16_t ProvColor[] = u" Выделять цветом ";
inline constexpr char16_t ProvColorItems[] = u"Проведенные документы|Подлежащие проводке";
inline constexpr char16_t FillRecBox[] = u" При заполнении номера документа в проводке... ";
inline constexpr char16_t FillRec[] = u"Забирать реквизиты документа в проводку";
inline constexpr char16_t FillRecAnals[] = u"Всегда заполнять коды аналитики новыми реквизитами";
inline constexpr char16_t FillRecDialog[] = u"Запрашивать подтверждение перед забором реквизитов";
inline constexpr char16_t BOBox[] = u" При замещении строки в книге ограничивать записи... ";
inline constexpr char16_t BOPartner[] = u"По данному партнеру";
inline constexpr char16_t BOYear[] = u"По текущему году";
inline constexpr char16_t BOUser[] = u"Использовать последнее указанное ограничение";
// Worded as a permission, unlike the ban in NoDeletePD: a ticked EditDataF allows corrections
// although the document is already in a payroll sheet, and PrikazExec does so for an order already
// carried out.
inline constexpr char16_t EditDataBox[] = u" Можно корректировать строки приказов или нарядов, если ";
inline constexpr char16_t EditDataF[] = u"документ был включен в расчетную ведомость";
inline constexpr char16_t PrikazExec[] = u"кадровый приказ исполнен с помощью кнопки в реестре";
inline constexpr char16_t ChetDate[] = u" Контроль сроков действия счетов по дате документа ";
// Not in order of strictness: 0 is no check, 1 forbids entry, 2 only warns. In LevelProvItems
// index 1 is the warning, so the two lists cannot share one reading of the number.
inline constexpr char16_t ChetDateItems[] = u"нет контроля|запрет ввода|предупреждение";
inline constexpr char16_t WhereOpl[] = u"Какие из таких документов допускается корректировать?";
inline constexpr char16_t WhereOpl1[] = u"требования";
inline constexpr char16_t WhereOpl2[] = u"оплата";
inline constexpr char16_t WhereOpl3[] = u"отгрузка";
inline constexpr char16_t OplatEdit[] =
    u"Документы, включенные в журнал взаиморасчетов, можно ли\r\nудалять или исключать из журнала (в т.ч. кнопками в реестре)?";
inline constexpr char16_t OplatEdit1[] = u" ...если проведены из журнала ";
// Index 0 allows removal only together with cancelling the postings, 1 lets the postings stay, 2
// forbids removal.
inline constexpr char16_t OplatEdit1Items[] = u"только с отменой проводок|можно оставлять проводки|нельзя удалять/исключать";
inline constexpr char16_t OplatEdit2[] = u" ...во всех остальных случаях ";
// Index 0 allows deleting and excluding, 1 deleting only, 2 neither; index 2 is thus the ban here
// and in OplatEdit1Items.
inline constexpr char16_t OplatEdit2Items[] = u"можно удалять/исключать|можно только удалять|нельзя удалять/исключать";
}  // namespace ConfigPageText
