// The tool reads its command line without Qt, by the rules and with the text classes that Qt's
// parser and strings gave it before: each piece is compared here with Qt itself, the oracle, over
// tables of the cases that differ between readings and many random ones.
#include <gtest/gtest.h>

#include <QChar>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <QString>
#include <random>
#include <string>
#include <vector>

#include "option_parser.h"
#include "vellicor/platform/argument_text.h"
#include "vellicor/platform/device_settings.h"

namespace vellicor::test {
namespace {

// The size is passed along with the pointer, so a zero byte inside the array does not end the
// string early.
std::string bytesOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Byte strings biased to what UTF-8 decoders disagree on: leads, continuations, surrogates, the
// bytes never used.
std::vector<std::string> awkwardBytes(std::size_t count) {
    // The array is of unsigned char because values above 0x7F would not fit a signed char in a
    // braced list. It has no terminator, so sizeof kBytes - 1 is the last index, 23, and 0x00 is
    // drawn like the others.
    static constexpr unsigned char kBytes[] = {'a',  '1',  0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xC1,
                                               0xC2, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4,
                                               0xF5, 0xF8, 0xFF, 0xA0, 0x9F, 0x90, 0x8F, 0x82};
    // A fixed seed gives the same texts on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(19);
    std::uniform_int_distribution<std::size_t> length(0, 8);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 1);
    std::vector<std::string> all;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text;
        // The length is drawn once, in the loop's initialiser. A draw of 0 leaves an empty string,
        // which is kept as an input.
        for (std::size_t n = length(random); n > 0; --n)
            text += static_cast<char>(kBytes[pick(random)]);
        all.push_back(text);
    }
    return all;
}

TEST(ArgumentText, DecodesAsQtDecodesTheArguments) {
    std::vector<std::string> inputs = awkwardBytes(20000);
    // Well-formed sequences, which random bytes seldom form, mostly at the edges of UTF-8's
    // ranges: U+20AC, U+1F600, U+D7FF and U+E000 on either side of the surrogates, the last code
    // point U+10FFFF, and U+0800 and U+10000, the first to need three and four bytes.
    for (const char* text : {"\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xed\x9f\xbf", "\xee\x80\x80",
                             "\xf4\x8f\xbf\xbf", "\xe0\xa0\x80", "\xf0\x90\x80\x80"})
        inputs.emplace_back(text);
    for (const std::string& bytes : inputs) {
        // The explicit length keeps zero bytes in the comparison. fromLocal8Bit follows the
        // system's encoding, so Qt is an oracle for UTF-8 only where that encoding is UTF-8.
        const QString qt =
            QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
        ASSERT_EQ(decodeArgument(bytes), qt.toStdU16String()) << testing::PrintToString(bytes);
    }
}

TEST(ArgumentText, WritesUtf8AsQtWritesIt) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 5);
    // 0xD83D followed by 0xDE00 is a valid pair (U+1F600). In other orders the surrogates stand
    // alone, as 0xDBFF does before anything but 0xDE00, and both writers must then give the same
    // bytes. The distribution's upper bound, 5, is this array's last index and has to change with
    // it.
    static constexpr char16_t kUnits[] = {u'a', 0xE9, 0xD83D, 0xDE00, 0xDBFF, 0xFFFD};
    for (int i = 0; i < 20000; ++i) {
        std::u16string text;
        for (int n = i % 7; n > 0; --n)
            text += kUnits[pick(random)];
        ASSERT_EQ(utf8Of(text), bytesOf(QString::fromStdU16String(text).toUtf8()))
            << testing::PrintToString(text);
    }
}

TEST(ArgumentText, CharacterClassesAreQts) {
    // The counter is wider than the char16_t under test: a 16-bit one would wrap from 0xFFFF to 0
    // and the loop would never end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        ASSERT_EQ(isPrintable(static_cast<char16_t>(c)), QChar(static_cast<char16_t>(c)).isPrint())
            << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        ASSERT_EQ(isSpaceCharacter(c), QChar::isSpace(c)) << std::hex << static_cast<unsigned>(c);
        // A surrogate is no character by itself, so it has no lower case to ask Qt for. The space
        // check above still covers it.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString lower = QString::fromUcs4(&c, 1).toLower();
        // Only a lower-case form that is a single unit from a to z counts, anything else is
        // expected as 0. The Kelvin sign U+212A therefore gives 'k', while a letter beyond U+FFFF
        // has a lower case of two units and gives 0.
        const char expected = lower.size() == 1 && lower[0] >= u'a' && lower[0] <= u'z'
                                  ? static_cast<char>(lower[0].unicode())
                                  : 0;
        ASSERT_EQ(lowerCaseLetter(c), expected) << std::hex << static_cast<unsigned>(c);
    }
}

// --- The parser against QCommandLineParser ------------------------------------------------------

const std::vector<OptionDefinition> kDefinitions{
    {{u"h", u"help"}, false, {}},   {{u"all"}, false, {}}, {{u"board"}, true, {}},
    {{u"frame"}, true, u"320x568"}, {{u"b"}, true, {}},
};

// The common form into which both parsers' results are brought. After a failure only the error is
// filled in, so two failed readings are equal when their messages are.
struct Reading {
    bool ok = false;
    std::string error;
    std::vector<std::string> set;  // "name=value" for each option set
    std::vector<std::string> arguments;
    bool operator==(const Reading&) const = default;
};

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of
// Reading.
void PrintTo(const Reading& r, std::ostream* os) {
    *os << (r.ok ? "ok" : "error: " + r.error) << " set " << testing::PrintToString(r.set)
        << " arguments " << testing::PrintToString(r.arguments);
}

Reading readByQt(const std::vector<std::string>& argv) {
    QCommandLineParser parser;
    for (const OptionDefinition& definition : kDefinitions) {
        QStringList names;
        for (const auto name : definition.names)
            names << QString::fromStdU16String(std::u16string(name));
        QCommandLineOption option(names);
        // Qt takes an option to need a value when its value name is not empty, so the name "V" is
        // what makes the option read one.
        if (definition.takesValue) {
            option.setValueName(QStringLiteral("V"));
            option.setDefaultValue(
                QString::fromStdU16String(std::u16string(definition.defaultValue)));
        }
        parser.addOption(option);
    }
    QStringList arguments;
    for (const std::string& a : argv)
        arguments << QString::fromLocal8Bit(a.data(), static_cast<qsizetype>(a.size()));
    Reading reading;
    // parse reports failure by its result, where process would end the test program. The first
    // argument is skipped as the program's name.
    reading.ok = parser.parse(arguments);
    if (!reading.ok) {
        // For an unknown option only Qt's choice of the first name is compared, since the sentence
        // around it is built here. Other errors, such as a missing value, are compared in Qt's own
        // wording.
        const QStringList unknown = parser.unknownOptionNames();
        reading.error = unknown.isEmpty()
                            ? parser.errorText().toStdString()
                            : "Unknown option '" +
                                  shortenedArgument(unknown.constFirst().toStdU16String()) + "'.";
        return reading;
    }
    for (const OptionDefinition& option : kDefinitions) {
        // An option is listed by its last name, so -h and --help both appear as "help=".
        const QString name = QString::fromStdU16String(std::u16string(option.names.back()));
        // A default does not make an option set: without --frame on the line, 320x568 is not
        // listed.
        if (parser.isSet(name))
            reading.set.push_back(name.toStdString() + "=" + parser.value(name).toStdString());
    }
    for (const QString& a : parser.positionalArguments())
        reading.arguments.push_back(a.toStdString());
    return reading;
}

Reading readByUs(const std::vector<std::string>& argv) {
    const OptionParse parse = parseOptions(kDefinitions, argv);
    Reading reading;
    reading.ok = parse.options.has_value();
    if (!reading.ok) {
        reading.error = parse.error;
        return reading;
    }
    for (const OptionDefinition& option : kDefinitions) {
        if (parse.options->isSet(option.names.back()))
            reading.set.push_back(utf8Of(option.names.back()) + "=" +
                                  utf8Of(parse.options->value(option.names.back())));
    }
    // The arguments come back as bytes. Decoding and writing them again turns an invalid byte such
    // as \xff into the same replacement character that Qt's strings hold.
    for (const std::string& a : parse.options->arguments())
        reading.arguments.push_back(utf8Of(decodeArgument(a)));
    return reading;
}

TEST(OptionParser, ReadsCommandLinesAsQtsParserDid) {
    // The tokens mix a flag (h) with an option that takes a value (b) behind one dash: -hb=3 sets
    // help and gives b the value 3, while -bh gives b the value h. The last dashed non-ASCII token
    // is two UTF-16 units long, the one before it a single unit.
    static const std::vector<std::string> kTokens{
        "--all",    "--board", "-h",   "-hb",      "-bh",         "-b",
        "-b=3",     "-hb=3",   "-h=",  "--help=x", "--frame=1x2", "--frame",
        "--",       "-",       "x",    "a=b",      "-x",          "-xh",
        "-hx",      "--nope",  "--=v", "-=",       "--h",         "--b",
        "-ha",      "--all=",  "\xff", "--\xff",   "-\xc3\xa9",   "-\xf0\x9f\x98\x80",
        "--board=", "-bb"};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> count(0, 5);
    std::uniform_int_distribution<std::size_t> pick(0, kTokens.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        std::vector<std::string> argv{"vellicor-scan"};
        for (std::size_t n = count(random); n > 0; --n)
            argv.push_back(kTokens[pick(random)]);
        ASSERT_EQ(readByUs(argv), readByQt(argv)) << testing::PrintToString(argv);
    }
}

// --- Option values against QString's number and Qt's pattern ------------------------------------

// Random texts of the characters a number or a frame is made of, and of those that look like them.
std::vector<QString> awkwardTexts(const char16_t* alphabet, std::size_t count) {
    // The alphabet is read up to its terminator, so it cannot contain a zero character. One that
    // is repeated in it is drawn more often, as 0 is in the frame alphabet.
    const std::u16string letters(alphabet);
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> length(0, 9);
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::vector<QString> all;
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string text;
        for (std::size_t n = length(random); n > 0; --n)
            text += letters[pick(random)];
        all.push_back(QString::fromStdU16String(text));
    }
    return all;
}

TEST(DeviceOptions, ScaleIsANumberAsQtReadsOne) {
    std::vector<QString> texts = awkwardTexts(u"0123.+-eE ,x\u00a0\u0661in", 40000);
    for (const char* text : {"2", "1.5", " 2 ", "+2", ".5", "2.", "1e0", "2e", "2e+", "0x2", "inf",
                             "nan", "1,5", "1_5", "2.0e-0", "0.25", "000002", "4e-1"})
        texts.push_back(QString::fromLatin1(text));
    for (const QString& text : texts) {
        bool ok = false;
        const double qt = text.toDouble(&ok);
        // Frames of 320 x 400 points at 0.25 steps make whole pixels: so many scales are taken.
        const bool accepted = ok && static_cast<float>(qt) > 0 && qt <= 8 &&
                              static_cast<float>(320 * static_cast<float>(qt)) ==
                                  std::floor(320 * static_cast<float>(qt)) &&
                              static_cast<float>(400 * static_cast<float>(qt)) ==
                                  std::floor(400 * static_cast<float>(qt)) &&
                              320 * static_cast<float>(qt) >= 1;
        // The frame is fixed and valid, so the scale alone decides the outcome. A scale of 1.5
        // makes 480 x 600 pixels and is taken; 2.01 would make 643.2 across and is refused.
        DeviceOptionTexts given;
        given.frame = u"320x400";
        given.scale = text.toStdU16String();
        std::string error;
        const auto options = readDeviceOptions(given, &error);
        ASSERT_EQ(options.has_value(), accepted) << text.toStdString() << ": " << error;
        if (options) {
            // Equality is exact: the scale has to be the double that Qt reads, rounded to float.
            ASSERT_EQ(options->profile.scale, static_cast<float>(qt)) << text.toStdString();
        }
    }
}

TEST(DeviceOptions, FrameIsReadAsQtsPatternReadIt) {
    // Without Qt's Unicode option \d and \s match ASCII only, so the no-break space and the Arabic
    // digit in the alphabet must make a frame fail.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,5})\\s*[xX]\\s*(\\d{1,5})\\s*$"));
    std::vector<QString> texts = awkwardTexts(u"3200x X\t\n\v\u00a0\u0663", 60000);
    for (const char* text : {"320x568", " 320 x 568 ", "320X480", "00320x00568", "320x568\n",
                             "320x1234567", "320 x", "x568", "320x568x"})
        texts.push_back(QString::fromLatin1(text));
    for (const QString& text : texts) {
        const auto match = pattern.match(text);
        DeviceOptionTexts given;
        given.frame = text.toStdU16String();
        std::string error;
        const auto options = readDeviceOptions(given, &error);
        const bool matched = match.hasMatch();
        const int width = matched ? match.captured(1).toInt() : -1;
        const int height = matched ? match.captured(2).toInt() : -1;
        // Matching the pattern is not enough: 320x300 has the right form but is refused for its
        // height. 00320x00568 is taken, as leading zeros do not change the numbers.
        ASSERT_EQ(options.has_value(), matched && width == 320 && height >= 320)
            << text.toStdString() << ": " << error;
        // The message about the form belongs to texts the pattern rejects, and to no others. A
        // well-formed frame of a wrong size must be refused in different words.
        ASSERT_EQ(error.starts_with("--frame takes WIDTHxHEIGHT"), !matched) << text.toStdString();
        if (options) {
            ASSERT_EQ(options->profile.frameHeight, static_cast<float>(height));
        }
    }
}

}  // namespace
}  // namespace vellicor::test
