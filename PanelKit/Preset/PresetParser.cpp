// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PresetParser.h"

#include "PanelKit/Preset/PresetFiles.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterList.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
const juce::Identifier idProperty("id");
const juce::Identifier valueProperty("value");

// A plain decimal number, optionally signed, with an optional exponent, surrounded by nothing but
// white space. Texts such as "nan", "inf", "0x10" or "12 dB" are not numbers here.
bool parseNumber(const juce::String& text, double& result)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;

    int digits = 0;
    while (p.isDigit())
        ++p, ++digits;
    if (*p == '.')
    {
        ++p;
        while (p.isDigit())
            ++p, ++digits;
    }
    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!p.isDigit())
            return false;
        while (p.isDigit())
            ++p;
    }
    if (!p.isEmpty())
        return false;

    result = trimmed.getDoubleValue();
    return true;
}

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters the XML reader takes into tag and attribute names.
bool isNameChar(char c)
{
    return isAsciiLetterOrDigit(c) || c == '_' || c == ':' || c == '.' || c == '-';
}

// How deeply the XML reader nests the elements of `text`, or nothing when the text is not plain
// XML: a prolog of white space, comments, processing instructions and at most one document type
// declaration, then one root element holding elements, attributes in quotes, text, comments,
// CDATA sections and character references. Presets and host states are written that way, and
// for such text the count is the reader's own. Outside it the reader follows rules of its own
// (a quote that does not follow "=" is no quote to it; a processing instruction followed by text
// inside an element makes it loop forever; an unknown entity can hide tags), so no count of
// ours could be trusted there. Counting stops at the end of the root element, where the reader
// stops, or once it exceeds `limit`.
std::optional<int> xmlNesting(const juce::String& text, int limit)
{
    const char* p = text.toRawUTF8();

    const auto startsWith = [&p](const char* prefix) { return strncmp(p, prefix, strlen(prefix)) == 0; };
    const auto skipSpace = [&p] {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
    };
    // Moves past the first `terminator` at or after p + skip (the reader searches from there).
    const auto skipPast = [&p](size_t skip, const char* terminator) {
        const char* found = strstr(p + skip, terminator);
        if (found == nullptr)
            return false;
        p = found + strlen(terminator);
        return true;
    };
    // "&name;", "&#digits;" or "&#xhex;" for a character no larger than Unicode's last.
    const auto skipReference = [&p] {
        ++p;
        if (*p == '#')
        {
            ++p;
            const bool hex = *p == 'x' || *p == 'X';
            if (hex)
                ++p;
            long code = 0;
            int digits = 0;
            for (;; ++p, ++digits)
            {
                const int digit = juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar) (unsigned char) *p);
                if (digit < 0 || (!hex && digit > 9) || digits == 7)
                    break;
                code = code * (hex ? 16 : 10) + digit;
            }
            if (digits == 0 || code > 0x10ffff)
                return false;
        }
        else
        {
            const char* name = p;
            while (isAsciiLetterOrDigit(*p))
                ++p;
            if (p == name)
                return false;
        }
        if (*p != ';')
            return false;
        ++p;
        return true;
    };

    for (bool doctypeSeen = false;;)
    {
        skipSpace();
        if (startsWith("<!--"))
        {
            if (!skipPast(4, "-->"))
                return {};
        }
        else if (startsWith("<?"))
        {
            if (!skipPast(2, "?>"))
                return {};
        }
        else if (!doctypeSeen && startsWith("<!DOCTYPE"))
        {
            // As the reader does: up to the '>' that balances every '<' after it.
            p += 9;
            for (int open = 1; open > 0; ++p)
            {
                if (*p == 0)
                    return {};
                open += *p == '<' ? 1 : *p == '>' ? -1 : 0;
            }
            doctypeSeen = true;
        }
        else
            break;
    }

    int depth = 0, deepest = 0;
    for (;;)
    {
        // A start tag: a name, then attributes each with a quoted value.
        if (*p != '<' || !isNameChar(p[1]))
            return {};
        for (++p; isNameChar(*p); ++p) {}
        bool hasContent = false;
        for (;;)
        {
            skipSpace();
            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                break;
            }
            if (*p == '>')
            {
                ++p;
                hasContent = true;
                break;
            }
            if (!isNameChar(*p))
                return {};
            while (isNameChar(*p))
                ++p;
            skipSpace();
            if (*p != '=')
                return {};
            ++p;
            skipSpace();
            const char quote = *p++;
            if (quote != '"' && quote != '\'')
                return {};
            while (*p != quote)
            {
                if (*p == 0 || *p == '<')
                    return {};
                if (*p != '&')
                    ++p;
                else if (!skipReference())
                    return {};
            }
            ++p;
        }

        if (hasContent)
        {
            deepest = juce::jmax(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        }
        else if (depth == 0)
            return deepest;

        // Content up to the next start tag, or to the end of the root element.
        for (;;)
        {
            if (*p == 0)
                return {};
            if (*p == '&')
            {
                if (!skipReference())
                    return {};
            }
            else if (*p != '<')
                ++p;
            else if (p[1] == '/')
            {
                // The reader ends the element at the next '>', whatever the name.
                if (!skipPast(2, ">"))
                    return {};
                if (--depth == 0)
                    return deepest;
            }
            else if (startsWith("<!--"))
            {
                if (!skipPast(4, "-->"))
                    return {};
            }
            else if (startsWith("<![CDATA["))
            {
                if (!skipPast(9, "]]>"))
                    return {};
            }
            else
                break;
        }
    }
}

// The shortest decimal text that reads back as exactly the same float ("4", "0.35", "1e-05"),
// independent of the locale. juce::String(float) keeps only six significant digits, which
// would change values on every save.
juce::String exactText(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return juce::String(text, (size_t) (result.ptr - text));
}

bool isSafeToParse(const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > (size_t) PresetParser::maximumDocumentBytes)
        return false;
    // Entity declarations are never part of a preset, and the XML reader expands them recursively.
    if (text.containsIgnoreCase("<!ENTITY"))
        return false;
    const auto nesting = xmlNesting(text, PresetParser::maximumNesting);
    return nesting.has_value() && *nesting <= PresetParser::maximumNesting;
}

// The "dict" element of a property list, or null.
const juce::XmlElement* dictOf(const juce::XmlElement* root)
{
    if (root == nullptr)
        return nullptr;
    const auto* dict = root->getFirstChildElement();
    return dict != nullptr && dict->hasTagName("dict") ? dict : nullptr;
}

juce::String textOf(const juce::XmlElement& element)
{
    return element.getAllSubText();
}

bool hasText(const juce::XmlElement& element)
{
    return element.getFirstChildElement() != nullptr && element.getAllSubText().isNotEmpty();
}
} // namespace

PresetParser::PresetData PresetParser::valueTreeFromPreset(juce::ValueTree defaultState, juce::XmlDocument* document,
                                                           ParameterList* list)
{
    PresetData result;
    result.state = defaultState.createCopy();

    if (document == nullptr)
        return result;
    const auto root = document->getDocumentElement();
    const auto* dict = dictOf(root.get());
    if (dict == nullptr)
        return result;
    result.recognised = true;

    juce::String key;
    for (const auto* element : dict->getChildIterator())
    {
        if (element->hasTagName("key"))
        {
            key = textOf(*element);
            continue;
        }

        const auto* parameter = findParameter(list, key);

        if (element->hasTagName("real") || element->hasTagName("integer"))
        {
            double number = 0.0;
            if (parseNumber(textOf(*element), number) && std::isfinite(number))
                storeValue(result.state, key, (float) juce::jlimit(-1.0e30, 1.0e30, number), parameter);
        }
        else if (element->hasTagName("string") && hasText(*element))
        {
            const auto text = textOf(*element);
            for (const auto& captured : capturedKeys)
                if (captured == key)
                    result.capturedStrings[key] = text;

            if (parameter == nullptr)
                continue;

            if (auto* destinations = parameter->getDestinations())
            {
                for (size_t index = 0; index < destinations->size(); ++index)
                {
                    if (juce::String((*destinations)[index].name) == text)
                    {
                        storeValue(result.state, key, (float) index, parameter);
                        break;
                    }
                }
            }
            else if (parameter->hasFlag(ParameterFlagStoreAsText))
            {
                storeValue(result.state, key, parameter->stringToIntValue(text.toRawUTF8()), parameter);
            }
        }
    }
    return result;
}

std::unique_ptr<juce::XmlElement> PresetParser::presetFromValueTree(juce::ValueTree state, ParameterList* list,
                                                                    std::vector<juce::String> categories)
{
    auto root = std::make_unique<juce::XmlElement>("plist");
    root->setAttribute("version", "1.0");
    auto* dict = root->createNewChildElement("dict");

    if (!categories.empty())
    {
        dict->createNewChildElement("key")->addTextElement(categoriesKey);
        auto* array = dict->createNewChildElement("array");
        for (const auto& category : categories)
            array->createNewChildElement("string")->addTextElement(category.toLowerCase());
    }

    addExtraElementsToPreset(dict);

    for (const auto& child : state)
    {
        const auto id = child.getProperty(idProperty).toString();
        const auto value = (float) child.getProperty(valueProperty);
        const auto* parameter = findParameter(list, id);

        juce::String text;
        const char* tag = "real";

        if (parameter != nullptr && parameter->getDestinations() != nullptr && !parameter->getDestinations()->empty())
        {
            const auto& destinations = *parameter->getDestinations();
            const auto index = juce::jlimit(0, (int) destinations.size() - 1, std::isfinite(value) ? (int) value : 0);
            text = destinations[(size_t) index].name;
            tag = "string";
        }
        else if (parameter != nullptr && parameter->hasFlag(ParameterFlagStoreAsText))
        {
            text = parameter->stringFromValue(std::isfinite(value) ? (float) (int) value : 0.0f);
            tag = "string";
        }
        else
        {
            text = exactText(value);
        }

        dict->createNewChildElement("key")->addTextElement(id);
        dict->createNewChildElement(tag)->addTextElement(text);
    }
    return root;
}

PackInfo PresetParser::packInfoFromPlist(juce::XmlDocument* document)
{
    PackInfo info;
    info.directoryType = PackInfo::pack;

    if (document == nullptr)
        return info;
    const auto root = document->getDocumentElement();
    const auto* dict = dictOf(root.get());
    if (dict == nullptr)
        return info;

    juce::String key;
    bool desktopDescriptionRead = false;
    for (const auto* element : dict->getChildIterator())
    {
        if (element->hasTagName("key"))
        {
            key = textOf(*element);
            if (key == "TorvalPack")
                info.torvalPack = true;
            continue;
        }
        if (!element->hasTagName("string"))
            continue;

        const auto text = textOf(*element);
        if (key == "PackName")
            info.packName = text;
        else if (key == "PackDescription_desktop")
        {
            info.packDescription = text;
            desktopDescriptionRead = true;
        }
        else if (key == "PackDescription" && !desktopDescriptionRead)
            info.packDescription = text;
        else if (key == "WebURL")
            info.webURL = juce::URL(text);
        else if (key == "PackageURL")
            info.packageURL = juce::URL(text);
    }
    return info;
}

std::vector<juce::String> PresetParser::categoriesFromPreset(juce::XmlDocument* document)
{
    std::vector<juce::String> categories;
    if (document == nullptr)
        return categories;
    const auto root = document->getDocumentElement();
    const auto* dict = dictOf(root.get());
    if (dict == nullptr)
        return categories;

    juce::String key;
    for (const auto* element : dict->getChildIterator())
    {
        if (element->hasTagName("key"))
        {
            key = textOf(*element);
            continue;
        }
        if (key != categoriesKey || !element->hasTagName("array"))
            continue;

        for (const auto* category : element->getChildIterator())
            if (hasText(*category))
                categories.push_back(textOf(*category).toLowerCase());
        break;
    }
    return categories;
}

std::vector<juce::String> PresetParser::fastCategoriesFromPresetFile(juce::String path)
{
    std::vector<juce::String> categories;
    if (!juce::File::isAbsolutePath(path))
        return categories;

    juce::MemoryBlock bytes;
    if (!PresetFiles::read(juce::File(path), bytes))
        return categories;

    juce::MemoryInputStream in(bytes, false);
    bool inCategories = false;
    while (!in.isExhausted())
    {
        const auto line = in.readNextLine();
        if (!inCategories)
        {
            inCategories = line.contains("<key>Categories</key>");
            continue;
        }

        if (line.contains("</array>") || line.contains("<array/>"))
            break;
        if (line.contains("<array>"))
            continue;

        const auto start = line.indexOf("<string>");
        if (start < 0)
            continue;
        const auto end = line.indexOf(start + 8, "</string>");
        if (end >= 0)
            categories.push_back(line.substring(start + 8, end).toLowerCase());
    }
    return categories;
}

std::unique_ptr<juce::XmlDocument> PresetParser::openDocument(const juce::String& text)
{
    if (!isSafeToParse(text))
        return nullptr;
    return std::make_unique<juce::XmlDocument>(text);
}

std::unique_ptr<juce::XmlDocument> PresetParser::openDocument(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!PresetFiles::read(file, bytes))
        return nullptr;
    return openDocument(bytes);
}

std::unique_ptr<juce::XmlDocument> PresetParser::openDocument(juce::InputStream& stream)
{
    juce::MemoryBlock bytes;
    if (!readWithinLimit(stream, bytes))
        return nullptr;
    return openDocument(bytes);
}

std::unique_ptr<juce::XmlDocument> PresetParser::openDocument(juce::MemoryBlock& bytes)
{
    const auto size = (int) bytes.getSize();
    // A terminator after the bytes: JUCE's text conversion reads one byte past a source that
    // holds nothing but a byte-order mark.
    bytes.append("", 1);
    return openDocument(juce::String::createStringFromData(bytes.getData(), size));
}

bool PresetParser::readWithinLimit(juce::InputStream& stream, juce::MemoryBlock& bytes)
{
    // One byte more than allowed shows an oversized source without reading all of it.
    stream.readIntoMemoryBlock(bytes, (ssize_t) maximumDocumentBytes + 1);
    return (juce::int64) bytes.getSize() <= maximumDocumentBytes;
}

void PresetParser::storeValue(juce::ValueTree& state, const juce::String& key, float value, const Parameter* parameter)
{
    auto child = state.getChildWithProperty(idProperty, key);
    if (!child.isValid())
        return;
    if (parameter != nullptr)
        value = parameter->clampToRange(value);
    child.setProperty(valueProperty, value, nullptr);
}

const Parameter* PresetParser::findParameter(ParameterList* list, const juce::String& key)
{
    if (list == nullptr || key.isEmpty())
        return nullptr;
    const auto name = key.toStdString();
    for (const auto* parameter : list->getDSPParameters())
        if (parameter != nullptr && parameter->getName() == name)
            return parameter;
    return nullptr;
}
