// The programs' translations: the one for the user's language is installed
// and none for English; every message of every .ts is translated, with the
// placeholders of its source, and the translation built into the programs
// says what its .ts says; quintara-report speaks the language of its locale
// from its first word, a mistake in its command line included; and no .ts
// has drifted from the sources: lupdate over src/ finds the very contexts
// and texts the .ts holds, so a text moved to another class or changed in
// the code cannot go on showing untranslated.
#include "ReportCommand.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// One message of a .ts file, as the translator left it.
struct TsMessage
{
    QString context;
    QString source;
    QString comment;           // what tells two messages of one source apart
    QStringList translations;  // one, or a form per number
    QString type;              // empty once finished
};

QString translationsFolder()
{
    return QStringLiteral(QUINTARA_SOURCE_DIR "/translations");
}

QStringList tsFiles()
{
    return QDir(translationsFolder()).entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
}

// Every message of the .ts at path, or the parser's complaint.
QList<TsMessage> readTs(const QString &path, QString *error)
{
    QList<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage message;
    bool numerus = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QStringView name = xml.name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                message = {context, {}, {}, {}, {}};
                numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            } else if (name == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                message.comment = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                message.type = xml.attributes().value(QLatin1String("type")).toString();
                if (!numerus)
                    message.translations << xml.readElementText();
            } else if (name == QLatin1String("numerusform")) {
                message.translations << xml.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement && name == QLatin1String("message")) {
            messages << message;
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return messages;
}

// The placeholders of text ("%1", "%L2", "%n"), sorted.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?(?:[1-9][0-9]?|n)"));
    QStringList found;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// The text that a program whose locale is name shows for source, its
// translation built in or else the source itself.
QString shownIn(const QString &name, const char *context, const char *source)
{
    QTranslator translator;
    if (translator.load(QLocale(name), QStringLiteral("quintara"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        const QString translated = translator.translate(context, source);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(source);
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void languageFollowsLocale_data();
    void languageFollowsLocale();
    void everyTsIsBuiltIn();
    void messages_data();
    void messages();
    void inStepWithTheSources();
    void commandSpeaksItsLocale_data();
    void commandSpeaksItsLocale();
};

void TestTranslations::languageFollowsLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");  // LogTextReader's "Not a regular file"
    const QString italian = QStringLiteral("Non è un file regolare");
    const QString english = QStringLiteral("Not a regular file");
    QTest::newRow("it_IT") << "it_IT" << italian;
    QTest::newRow("Italian of Switzerland") << "it_CH" << italian;
    QTest::newRow("Italian alone") << "it" << italian;
    QTest::newRow("en_US") << "en_US" << english;
    QTest::newRow("C") << "C" << english;
    QTest::newRow("a language without a translation") << "de_DE" << english;
}

void TestTranslations::languageFollowsLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    // The programs install it for QLocale(), the system's locale unless a
    // default is set.
    const DefaultLocaleOverride asUser{QLocale(locale)};
    std::unique_ptr<QTranslator> installed(installTranslations());
    QCOMPARE(installed != nullptr, text != QLatin1String("Not a regular file"));
    QCOMPARE(QCoreApplication::translate("LogTextReader", "Not a regular file"), text);
    installed.reset();  // deleting it uninstalls it
    QCOMPARE(QCoreApplication::translate("LogTextReader", "Not a regular file"), QStringLiteral("Not a regular file"));
}

void TestTranslations::everyTsIsBuiltIn()
{
    const QStringList files = tsFiles();
    QVERIFY2(files.contains(QStringLiteral("quintara_it.ts")), qPrintable(files.join(QLatin1Char(' '))));
    for (const QString &ts : files) {
        const QString qm = QStringLiteral(":/i18n/") + QFileInfo(ts).completeBaseName() + QStringLiteral(".qm");
        QVERIFY2(QFile::exists(qm), qPrintable(qm));
        QString error;
        QVERIFY2(!readTs(QDir(translationsFolder()).filePath(ts), &error).isEmpty(), qPrintable(ts + QLatin1Char(' ') + error));
        QVERIFY2(error.isEmpty(), qPrintable(ts + QLatin1Char(' ') + error));
    }
}

void TestTranslations::messages_data()
{
    QTest::addColumn<QString>("ts");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("translations");
    QTest::addColumn<QString>("type");
    for (const QString &ts : tsFiles()) {
        QString error;
        for (const TsMessage &message : readTs(QDir(translationsFolder()).filePath(ts), &error)) {
            QTest::addRow("%s %s: %s %s", qPrintable(ts), qPrintable(message.context),
                          qPrintable(message.source.left(50)), qPrintable(message.comment))
                << ts << message.context << message.source << message.comment << message.translations << message.type;
        }
    }
}

void TestTranslations::messages()
{
    QFETCH(QString, ts);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, comment);
    QFETCH(QStringList, translations);
    QFETCH(QString, type);

    // Finished: not "unfinished", nor "vanished" or "obsolete" from a
    // source that has gone.
    QVERIFY2(type.isEmpty(), qPrintable(type));
    QVERIFY(!translations.isEmpty());
    for (const QString &translation : translations) {
        QVERIFY(!translation.trimmed().isEmpty());
        // A placeholder lost is a value the user never sees; one made up
        // shows as "%3".
        QCOMPARE(placeholders(translation), placeholders(source));
    }
    // What the programs carry is what the .ts says.
    QTranslator builtIn;
    QVERIFY(builtIn.load(QStringLiteral(":/i18n/") + QFileInfo(ts).completeBaseName() + QStringLiteral(".qm")));
    if (translations.size() == 1)
        QCOMPARE(builtIn.translate(context.toUtf8().constData(), source.toUtf8().constData(),
                                   comment.isEmpty() ? nullptr : comment.toUtf8().constData()),
                 translations.first());
}

void TestTranslations::inStepWithTheSources()
{
#ifdef Q_OS_WIN
    QSKIP("lupdate is a tool of the build machine: the Linux suite runs this check");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &ts : tsFiles()) {
        const QString committed = QDir(translationsFolder()).filePath(ts);
        const QString refreshed = dir.filePath(ts);
        QVERIFY(QFile::copy(committed, refreshed));
        // The options of the build's update_translations target.
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(QUINTARA_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                       QStringLiteral("none"), QStringLiteral(QUINTARA_SOURCE_DIR "/src"), QStringLiteral("-ts"),
                       refreshed});
        QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                 lupdate.readAll().constData());

        QString error;
        const auto keys = [](const QList<TsMessage> &messages) {
            QStringList keys;
            for (const TsMessage &message : messages)
                keys << message.context + QStringLiteral(" | ") + message.source + QStringLiteral(" | ") + message.comment;
            return keys;
        };
        const QList<TsMessage> before = readTs(committed, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<TsMessage> after = readTs(refreshed, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList missing = keys(after);
        QStringList gone = keys(before);
        for (const QString &key : keys(before))
            missing.removeAll(key);
        for (const QString &key : keys(after))
            gone.removeAll(key);
        QVERIFY2(missing.isEmpty() && gone.isEmpty(),
                 qPrintable(ts + QStringLiteral(": texts of the sources that it lacks (refresh it with the "
                                                "update_translations target and translate them):\n  ")
                            + missing.join(QStringLiteral("\n  ")) + QStringLiteral("\nand texts no source has:\n  ")
                            + gone.join(QStringLiteral("\n  "))));
        for (const TsMessage &message : after)
            QVERIFY2(message.type.isEmpty(), qPrintable(ts + QStringLiteral(": ") + message.type + QStringLiteral(": ")
                                                        + message.context + QStringLiteral(" | ") + message.source));
    }
}

void TestTranslations::commandSpeaksItsLocale_data()
{
    QTest::addColumn<QString>("locale");  // the command's LC_ALL and LANG
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");  // of the error, whose %1 and %2 stand for anything
    QTest::addColumn<int>("exitCode");

    const QString missing = QStringLiteral(QUINTARA_TEST_DATA "/19990101.log");
    for (const char *locale : {"C", "en_US.UTF-8", "it_IT.UTF-8"}) {
        // Each kind of start: nothing made yet for a mistake, the summary's
        // application without a display, and the report's that draws.
        QTest::addRow("%s, a mistake", locale) << locale << QStringList{"--bogus"} << "ReportOptions"
                                               << "unknown option '%1'" << 2;
        QTest::addRow("%s, a summary", locale) << locale << QStringList{"--summary", missing} << "LogTextReader"
                                               << "Cannot open file \"%1\". %2" << 1;
        QTest::addRow("%s, a report", locale) << locale << QStringList{"--dir", "%TMP%", missing} << "LogTextReader"
                                              << "Cannot open file \"%1\". %2" << 1;
    }
}

void TestTranslations::commandSpeaksItsLocale()
{
#ifdef Q_OS_WIN
    QSKIP("Windows takes the language from the user's settings, not from the environment: the window and command "
          "suites, run in English and in Italian, cover it");
#endif
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    arguments.replaceInStrings(QStringLiteral("%TMP%"), dir.path());
    // The suite's own locale, and a language list of the user's, must not
    // decide for the command.
    const ReportRun run = runReport(arguments, {{QStringLiteral("LC_ALL"), locale},
                                                {QStringLiteral("LANG"), locale},
                                                {QStringLiteral("LANGUAGE"), std::nullopt},
                                                {QStringLiteral("TMPDIR"), dir.path()}});
    QCOMPARE(run.exitCode, exitCode);
    const QString expected = shownIn(locale, context.toUtf8().constData(), source.toUtf8().constData());
    const QString firstLine = run.err.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(QRegularExpression(QStringLiteral("^quintara-report: (.*: )?")
                                + textPattern(expected, {QStringLiteral(".*"), QStringLiteral(".*")}) + QLatin1Char('$'))
                 .match(firstLine)
                 .hasMatch(),
             qPrintable(firstLine + QStringLiteral(" is not ") + expected));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
