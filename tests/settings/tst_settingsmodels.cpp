/*
 * Checks how SettingsStore turns an account's model listing and the current selection into the two
 * model menus, and how its choices are kept between runs. The menu rules are tested through static
 * functions and a table of rows, without a store. The other tests mostly write through one store,
 * or straight into the preferences file, and read back through another. That file is the state
 * they share, so it is deleted before each test.
 */
#include "TestEnvironment.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {
// An account listing with a bit of everything, in the service's order.
const QStringList mixedListing{u"gpt-5"_s, u"gpt-4o-2024-08-06"_s, u"gpt-4o-realtime-preview"_s,
                               u"o3"_s, u"dall-e-3"_s, u"gpt-image-1"_s};

// Spells out the path instead of asking the store for it, so a store that moved its file would
// fail the tests that look here.
QString preferencesFile()
{
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(u"Tovanir/TovanirChat.conf"_s);
}
} // namespace

// The model menus and the model choices, which live in the preferences store.
class SettingsModelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each row of a table, so no choice made by one is found by
    // the next.
    void init() { QFile::remove(preferencesFile()); }

    // Each row names the menu, the account's listing, the current selection and the menu expected.
    // A selection that the list lacks is put in front, so a selection found further back, or
    // alone, shows that the listing's own entry was accepted.
    void options_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("options");

        const QStringList defaultText = SettingsStore::defaultTextModels;
        const QStringList defaultImage = SettingsStore::defaultImageModels;

        // The selection is already in the built-in list, so it is not added a second time.
        QTest::newRow("text: no listing gives the built-in list")
            << u"text"_s << QStringList() << u"gpt-5"_s << defaultText;
        QTest::newRow("text: custom choice before the built-in list")
            << u"text"_s << QStringList() << u"my-model"_s << QStringList{u"my-model"_s} + defaultText;
        // Of the six identifiers two remain: the dated snapshot, the realtime model and both image
        // models are left out.
        QTest::newRow("text: mixed listing") << u"text"_s << mixedListing << u"gpt-5"_s
                                             << QStringList{u"gpt-5"_s, u"o3"_s};
        QTest::newRow("text: selection later in the list stays in place")
            << u"text"_s << mixedListing << u"o3"_s << QStringList{u"gpt-5"_s, u"o3"_s};
        QTest::newRow("text: selection missing from the listing comes first")
            << u"text"_s << mixedListing << u"gpt-5.5"_s << QStringList{u"gpt-5.5"_s, u"gpt-5"_s, u"o3"_s};
        // Only o1-pro gets through, and being the selection does not explain it: had no identifier
        // qualified, the built-in list would follow it.
        QTest::newRow("text: purpose words anywhere exclude")
            << u"text"_s
            << QStringList{u"gpt-5-chat-latest"_s, u"gpt-5-codex"_s, u"o1-pro"_s, u"gpt-4o-mini-tts"_s,
                           u"gpt-4o-transcribe-diarize"_s, u"gpt-4o-search-preview"_s, u"gpt-audio"_s,
                           u"gpt-3.5-turbo-instruct"_s, u"gpt-oss-120b"_s, u"o3-deep-research"_s,
                           u"gpt-5-image-mini"_s, u"o4-computer-use"_s, u"gpt-4-embedding"_s,
                           u"gpt-4-moderation"_s}
            << u"o1-pro"_s << QStringList{u"o1-pro"_s};
        // Each identifier contains a family name, but not at its start. None qualifies, so the
        // menu falls back to the built-in list as if the listing were empty.
        QTest::newRow("text: family must start the identifier")
            << u"text"_s << QStringList{u"chatgpt-4o-latest"_s, u"ft:gpt-4o"_s, u"text-o3"_s}
            << u"gpt-5"_s << defaultText;
        // A family is "gpt-" or "o" with a digit right after it: o4-mini has one, while gpt-x,
        // omni and o-mini do not.
        QTest::newRow("text: family needs a digit")
            << u"text"_s << QStringList{u"gpt-x"_s, u"omni"_s, u"o-mini"_s, u"o4-mini"_s}
            << u"o4-mini"_s << QStringList{u"o4-mini"_s};
        QTest::newRow("text: case-sensitive")
            << u"text"_s << QStringList{u"GPT-5"_s, u"O3"_s} << u"gpt-5"_s << defaultText;
        // The first identifier ends in a full date and is dropped. The second has its date in the
        // middle and stays; the third ends in four digits only. Its second place shows that it
        // came from the listing, as a missing selection would stand first.
        QTest::newRow("text: only a date at the end marks a snapshot")
            << u"text"_s << QStringList{u"gpt-4.1-2025-04-14"_s, u"gpt-4o-2024-08-06-beta"_s, u"gpt-4-0613"_s}
            << u"gpt-4-0613"_s << QStringList{u"gpt-4o-2024-08-06-beta"_s, u"gpt-4-0613"_s};
        QTest::newRow("text: listing order kept")
            << u"text"_s << QStringList{u"o3"_s, u"gpt-5.2"_s, u"gpt-4.1"_s} << u"gpt-4.1"_s
            << QStringList{u"o3"_s, u"gpt-5.2"_s, u"gpt-4.1"_s};

        QTest::newRow("image: no listing gives the built-in list")
            << u"image"_s << QStringList() << u"gpt-image-2.5-sunburst"_s << defaultImage;
        // Only gpt-image-1 qualifies from the mixed listing; dall-e-3 is not offered.
        QTest::newRow("image: selection missing from the listing comes first")
            << u"image"_s << mixedListing << u"gpt-image-2.5-sunburst"_s
            << QStringList{u"gpt-image-2.5-sunburst"_s, u"gpt-image-1"_s};
        QTest::newRow("image: selection in the listing")
            << u"image"_s << mixedListing << u"gpt-image-1"_s << QStringList{u"gpt-image-1"_s};
        // Unlike a text family, "gpt-image-" may stand later in the identifier, so
        // chatgpt-gpt-image-1 stays. The dated one is dropped, and so are chatgpt-image-latest and
        // my-gpt-image, which have no digit after it.
        QTest::newRow("image: dated, prefixed and look-alike identifiers")
            << u"image"_s
            << QStringList{u"gpt-image-1.5"_s, u"gpt-image-1-2025-04-15"_s, u"chatgpt-image-latest"_s,
                           u"chatgpt-gpt-image-1"_s, u"dall-e-3"_s, u"my-gpt-image"_s}
            << u"gpt-image-1.5"_s << QStringList{u"gpt-image-1.5"_s, u"chatgpt-gpt-image-1"_s};
        QTest::newRow("image: case-sensitive")
            << u"image"_s << QStringList{u"GPT-IMAGE-1"_s} << u"gpt-image-1"_s << defaultImage;
        // Both fallbacks at once: the listing offers no image model, so the built-in list is used,
        // and the custom choice goes in front of it.
        QTest::newRow("image: no qualifying identifier and a custom choice")
            << u"image"_s << QStringList{u"gpt-5"_s, u"dall-e-3"_s} << u"custom-image"_s
            << QStringList{u"custom-image"_s} + defaultImage;
    }

    void options()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, models);
        QFETCH(QString, selection);
        QFETCH(QStringList, options);
        // Any menu name other than "text" is tested as the image menu.
        if (menu == "text"_L1)
            QCOMPARE(SettingsStore::textModelOptions(models, selection), options);
        else
            QCOMPARE(SettingsStore::imageModelOptions(models, selection), options);
    }

    // Pins the entries and their order. The menu tests compare with these same constants, so they
    // would still pass if an entry were changed by mistake.
    void builtInListsAreTheDocumentedOnes()
    {
        QCOMPARE(SettingsStore::defaultTextModels,
                 (QStringList{u"gpt-5.5"_s, u"gpt-5.4-mini"_s, u"gpt-5.4-nano"_s, u"gpt-5.2"_s,
                              u"gpt-5"_s, u"gpt-5-nano"_s, u"o3"_s, u"gpt-4.1"_s, u"gpt-4.1-mini"_s,
                              u"gpt-4.1-nano"_s, u"gpt-4o"_s, u"gpt-4o-mini"_s}));
        QCOMPARE(SettingsStore::defaultImageModels,
                 (QStringList{u"gpt-image-2.5-sunburst"_s, u"gpt-image-2.5-flare"_s, u"gpt-image-2"_s,
                              u"gpt-image-1.5"_s, u"gpt-image-1"_s, u"gpt-image-1-mini"_s}));
    }

    void freshStartUsesTheDefaults()
    {
        SettingsStore settings;
        // The default text model is the fifth entry of the built-in list, not the first, so the
        // default cannot be taken from the list's order.
        QCOMPARE(settings.textModel(), u"gpt-5"_s);
        QCOMPARE(settings.imageModel(), u"gpt-image-2.5-sunburst"_s);
        QCOMPARE(settings.models(), QStringList());
        QCOMPARE(settings.textModels(), SettingsStore::defaultTextModels);
        QCOMPARE(settings.imageModels(), SettingsStore::defaultImageModels);
        QVERIFY(settings.apiKey().isEmpty());
        QVERIFY(settings.groqKey().isEmpty());
    }

    void choicesOutliveTheStore_data()
    {
        QTest::addColumn<QString>("textModel");
        QTest::addColumn<QString>("imageModel");
        QTest::addColumn<QStringList>("models");
        QTest::newRow("listed choices") << u"o3"_s << u"gpt-image-1"_s << mixedListing;
        // An INI file holds a list of one entry just like a plain string, yet it must come back as
        // a list.
        QTest::newRow("one-entry listing") << u"gpt-5.2"_s << u"gpt-image-1.5"_s << QStringList{u"gpt-5.2"_s};
        // Must come back with no entries, not with one empty string.
        QTest::newRow("empty listing") << u"gpt-5"_s << u"gpt-image-1"_s << QStringList();
        // Commas separate list entries in an INI file, a semicolon starts a comment, quotes
        // enclose values, and QSettings gives a leading @ a meaning of its own. All of them must
        // return as plain text.
        QTest::newRow("identifiers with INI syntax")
            << u"my, model"_s << u"@Variant(x)"_s << QStringList{u"a,b"_s, u"c;d"_s, u"\"e\""_s};
    }

    // A new store, as at the next launch, finds what the last one chose.
    void choicesOutliveTheStore()
    {
        QFETCH(QString, textModel);
        QFETCH(QString, imageModel);
        QFETCH(QStringList, models);
        {
            // The inner scope ends this store before the next one is built, so the values below
            // cannot come from a live object.
            SettingsStore settings;
            settings.setTextModel(textModel);
            settings.setImageModel(imageModel);
            settings.setModels(models);
        }
        SettingsStore next;
        QCOMPARE(next.textModel(), textModel);
        QCOMPARE(next.imageModel(), imageModel);
        QCOMPARE(next.models(), models);
    }

    // The app and the `tovanir` command must find the same store whatever they call themselves.
    void preferencesLiveUnderTheFixedNames()
    {
        // Set before the store is built, since QSettings takes its default file from these names.
        // They stay set for the tests that follow, whose expected path does not depend on them.
        QCoreApplication::setOrganizationName(u"SomethingElse"_s);
        QCoreApplication::setApplicationName(u"tovanir"_s);
        SettingsStore settings;
        settings.setTextModel(u"o3"_s);
        settings.setModels({u"o3"_s, u"gpt-image-1"_s});

        QSettings file(preferencesFile(), QSettings::IniFormat);
        QCOMPARE(file.value(u"text-model"_s).toString(), u"o3"_s);
        QCOMPARE(file.value(u"models"_s).toStringList(), (QStringList{u"o3"_s, u"gpt-image-1"_s}));
        // A choice never made is not written; its default is supplied on reading, so a later
        // change of the default would reach this user.
        QVERIFY(!file.contains(u"image-model"_s));
    }

    // A list and a number stand where a string belongs. Neither may turn into a model name such as
    // "a" or "42"; each choice falls back to its own default.
    void aChoiceOfTheWrongTypeReadsAsTheDefault()
    {
        {
            QSettings file(preferencesFile(), QSettings::IniFormat);
            file.setValue(u"text-model"_s, QStringList{u"a"_s, u"b"_s});
            file.setValue(u"image-model"_s, 42);
        }
        SettingsStore settings;
        QCOMPARE(settings.textModel(), u"gpt-5"_s);
        QCOMPARE(settings.imageModel(), u"gpt-image-2.5-sunburst"_s);
    }

    void notificationsAreOnUntilTurnedOff()
    {
        {
            SettingsStore settings;
            QVERIFY(settings.notificationsEnabled());
            QSignalSpy changed(&settings, &SettingsStore::notificationsEnabledChanged);
            settings.setNotificationsEnabled(false);
            // Repeating the same value must not signal again, so the count below stays at 1.
            settings.setNotificationsEnabled(false);
            QCOMPARE(changed.count(), 1);
        }
        SettingsStore next;
        QVERIFY(!next.notificationsEnabled());
        QCOMPARE(QSettings(preferencesFile(), QSettings::IniFormat).value(u"notifications"_s).toString(), u"false"_s);
        next.setNotificationsEnabled(true);
        QVERIFY(SettingsStore().notificationsEnabled());

        // A value that is neither true nor false counts as on, the same as a missing one.
        QSettings(preferencesFile(), QSettings::IniFormat).setValue(u"notifications"_s, u"maybe"_s);
        QVERIFY(SettingsStore().notificationsEnabled());
    }

    void choosingAModelUpdatesItsMenu()
    {
        SettingsStore settings;
        settings.setModels(mixedListing);
        // The spies start after the listing is set, so the signals of that call are not counted.
        QSignalSpy textModel(&settings, &SettingsStore::textModelChanged);
        QSignalSpy textModels(&settings, &SettingsStore::textModelsChanged);
        QSignalSpy imageModels(&settings, &SettingsStore::imageModelsChanged);

        settings.setTextModel(u"my-custom-model"_s);
        // The listing does not contain the new choice, so it is put in front and the text menu
        // changes with it. The image menu does not depend on the text choice and stays silent.
        QCOMPARE(settings.textModels(), (QStringList{u"my-custom-model"_s, u"gpt-5"_s, u"o3"_s}));
        QCOMPARE(textModel.count(), 1);
        QCOMPARE(textModels.count(), 1);
        QCOMPARE(imageModels.count(), 0);

        settings.setModels({u"my-custom-model"_s, u"gpt-image-1"_s});
        QCOMPARE(textModels.count(), 2);
        // The image menu holds the same two entries as before, since both listings offer
        // gpt-image-1 alone; a new listing signals both menus without comparing their contents.
        QCOMPARE(imageModels.count(), 1);
        QCOMPARE(settings.imageModels(), (QStringList{u"gpt-image-2.5-sunburst"_s, u"gpt-image-1"_s}));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// below.
TOVANIR_TEST_MAIN(SettingsModelsTest)
#include "tst_settingsmodels.moc"
