/*
 * Turns the name of an RTF control word into the Kw value that the rest of the reader switches on.
 * Two lists feed one hash table: names that share the single meaning SkipDest, and pairs that give
 * a name its own meaning or one shared with its variants. The table is built on the first lookup
 * and is then read without change. A name found in neither list gives Kw::None, so an unknown word
 * is an ordinary result and not an error.
 */
#include "platform/rtf/RtfControlWords.h"

#include <unordered_map>

namespace rtf {

namespace {

// The keys are string_views that own no text. They may live as long as the table because they
// point at string literals, which last for the whole program. A name built at run time must not be
// added here, since its key would dangle once that string was gone.
const std::unordered_map<std::string_view, Kw> &keywords()
{
    // A local static is initialised once, on the first call, and C++ makes other threads wait for
    // it. Later calls pay only for the lookup.
    static const std::unordered_map<std::string_view, Kw> table = [] {
        std::unordered_map<std::string_view, Kw> t;
        // These names become indistinguishable by their Kw, so a word that needs handling of its
        // own belongs in the second list. Names are written without the backslash and without a
        // number.
        const char *skipped[] = {
            "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
            "footerf", "annotation", "atnid", "atnauthor", "atndate", "atnicn", "atnref", "atntime",
            "atrfstart", "atrfend", "author", "buptim", "category", "comment", "company", "creatim", "doccomm",
            "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "keywords", "manager", "nonesttables",
            "operator", "printim", "revtim", "rxe", "subject", "tc", "tcn", "title", "txe", "xe", "xmlnstbl",
            "pn", "pnseclvl", "pntxta", "pntxtb", "objdata", "objclass", "objname", "template", "userprops",
            "themedata", "colorschememapping", "datastore", "latentstyles", "generator", "rsidtbl", "revtbl",
            "listpicture", "pgdsctbl", "fchars", "lchars", "mmathPr", "docvar", "pxe", "wgrffmtfilter",
            "bkmkstart", "bkmkend", "falt", "panose", "fontemb", "fontfile", "listname", "levelnumbers",
            "lfolevel", "hl", "hlloc", "hlsrc", "hlfr", "datafield", "blipuid", "picprop", "private", "xform",
            "mhtmltag", "htmltag", "passwordhash", "defchp", "defpap", "field"};
        // emplace keeps an entry that is already there, so a name repeated in this list does no
        // harm.
        for (const char *s : skipped)
            t.emplace(s, Kw::SkipDest);
        t.erase("field");
        // Several names may map to one value where the reader needs no difference: "uldb" and
        // "ulwave" both give Kw::Ul, and "lin" gives the same Kw::Li as "li". Where the difference
        // matters, the Kw is not enough: "ftnnar" and "ftnnauc" both give FtnNumbering, and only
        // the name kept in ControlWord tells them apart. Parameters are not part of the key
        // either, so \b0 has to be looked up as "b", with the 0 passed on separately.
        const std::pair<const char *, Kw> words[] = {
            {"rtf", Kw::Rtf}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable}, {"pict", Kw::Pict},
            {"field", Kw::Field}, {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt}, {"shp", Kw::Shp}, {"shpgrp", Kw::ShpGrp}, {"do", Kw::Do}, {"dptxbxtext", Kw::DpTxbxText},
            {"shpinst", Kw::ShpInst}, {"shptxt", Kw::ShpTxt}, {"shprslt", Kw::ShpRslt}, {"sn", Kw::Sn},
            {"sv", Kw::Sv}, {"shppict", Kw::Shppict}, {"nonshppict", Kw::Nonshppict}, {"listtext", Kw::ListText},
            {"pntext", Kw::PnText}, {"listtable", Kw::ListTable}, {"list", Kw::List}, {"listlevel", Kw::ListLevel},
            {"leveltext", Kw::LevelText}, {"listid", Kw::ListId}, {"listoverridetable", Kw::ListOverrideTable},
            {"listoverride", Kw::ListOverride}, {"levelnfc", Kw::LevelNfc}, {"levelnfcn", Kw::LevelNfc},
            {"levelstartat", Kw::LevelStartAt}, {"object", Kw::Object}, {"result", Kw::Result},
            {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"ansicpg", Kw::AnsiCpg},
            {"deff", Kw::Deff}, {"uc", Kw::Uc}, {"u", Kw::U}, {"bin", Kw::Bin}, {"f", Kw::F},
            {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg}, {"froman", Kw::FRoman}, {"fswiss", Kw::FSwiss},
            {"fmodern", Kw::FModern}, {"fscript", Kw::FScript}, {"fdecor", Kw::FDecor}, {"red", Kw::Red},
            {"green", Kw::Green}, {"blue", Kw::Blue}, {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I},
            {"ul", Kw::Ul}, {"uld", Kw::Ul}, {"uldb", Kw::Ul}, {"uldash", Kw::Ul}, {"uldashd", Kw::Ul},
            {"uldashdd", Kw::Ul}, {"ulth", Kw::Ul}, {"ulw", Kw::Ul}, {"ulwave", Kw::Ul}, {"ululdbwave", Kw::Ul},
            {"ulhwave", Kw::Ul}, {"ulldash", Kw::Ul}, {"ulthd", Kw::Ul}, {"ulthdash", Kw::Ul},
            {"ulnone", Kw::UlNone}, {"strike", Kw::Strike}, {"striked", Kw::StrikeD}, {"v", Kw::V}, {"deleted", Kw::Deleted},
            {"caps", Kw::Caps}, {"scaps", Kw::Scaps}, {"fs", Kw::Fs}, {"cf", Kw::Cf},
            {"highlight", Kw::Highlight}, {"cb", Kw::Cb}, {"chcbpat", Kw::Chcbpat}, {"super", Kw::Super},
            {"sub", Kw::Sub}, {"nosupersub", Kw::NoSupSub}, {"pard", Kw::Pard}, {"s", Kw::S}, {"stylesheet", Kw::StyleSheet}, {"cs", Kw::Cs}, {"ds", Kw::Cs}, {"sbasedon", Kw::SBasedOn}, {"contextualspace", Kw::ContextualSpace}, {"par", Kw::Par},
            {"sect", Kw::Sect}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"ql", Kw::Ql}, {"qc", Kw::Qc},
            {"qr", Kw::Qr}, {"qj", Kw::Qj}, {"qd", Kw::Qj}, {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri},
            {"rin", Kw::Ri}, {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"sl", Kw::Sl},
            {"slmult", Kw::SlMult}, {"rtlpar", Kw::RtlPar}, {"ltrpar", Kw::LtrPar}, {"intbl", Kw::InTbl}, {"itap", Kw::Itap}, {"ls", Kw::Ls},
            {"ilvl", Kw::Ilvl}, {"emdash", Kw::Emdash}, {"endash", Kw::Endash}, {"bullet", Kw::Bullet},
            {"lquote", Kw::Lquote}, {"rquote", Kw::Rquote}, {"ldblquote", Kw::Ldblquote},
            {"rdblquote", Kw::Rdblquote}, {"emspace", Kw::Emspace}, {"enspace", Kw::Enspace},
            {"qmspace", Kw::Qmspace}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"trowd", Kw::Trowd},
            {"upr", Kw::Upr}, {"ud", Kw::Ud}, {"nesttableprops", Kw::NestTableProps},
            {"row", Kw::Row}, {"cell", Kw::Cell}, {"nestcell", Kw::NestCell}, {"nestrow", Kw::NestRow},
            {"cellx", Kw::Cellx}, {"trleft", Kw::Trleft}, {"trgaph", Kw::Trgaph}, {"trqc", Kw::Trqc},
            {"trqr", Kw::Trqr}, {"clmgf", Kw::Clmgf}, {"clmrg", Kw::Clmrg}, {"clvmgf", Kw::Clvmgf},
            {"clvmrg", Kw::Clvmrg}, {"clvertalc", Kw::Clvertalc}, {"clvertalb", Kw::Clvertalb},
            {"clcbpat", Kw::Clcbpat}, {"clbrdrt", Kw::ClbrdrT}, {"clbrdrl", Kw::ClbrdrL},
            {"clbrdrb", Kw::ClbrdrB}, {"clbrdrr", Kw::ClbrdrR}, {"brdrnone", Kw::BrdrNone},
            {"brdrnil", Kw::BrdrNone}, {"brdrs", Kw::BrdrStyle}, {"brdrth", Kw::BrdrStyle},
            {"brdrdb", Kw::BrdrStyle}, {"brdrdot", Kw::BrdrStyle}, {"brdrdash", Kw::BrdrStyle},
            {"brdrhair", Kw::BrdrStyle}, {"brdrsh", Kw::BrdrStyle}, {"brdrtriple", Kw::BrdrStyle},
            {"brdrw", Kw::BrdrW}, {"brdrcf", Kw::BrdrCf}, {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip},
            {"emfblip", Kw::EmfBlip}, {"wmetafile", Kw::WMetafile}, {"dibitmap", Kw::DiBitmap},
            {"wbitmap", Kw::WBitmap}, {"macpict", Kw::MacPict}, {"pmmetafile", Kw::PmMetafile},
            {"picw", Kw::PicW}, {"pich", Kw::PicH}, {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal},
            {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY}, {"wbmbitspixel", Kw::WbmBitsPixel},
            {"wbmplanes", Kw::WbmPlanes}, {"wbmwidthbytes", Kw::WbmWidthBytes}, {"footnote", Kw::Footnote},
            {"ftnalt", Kw::FtnAlt}, {"chftn", Kw::Chftn}, {"ftnnar", Kw::FtnNumbering},
            {"ftnnalc", Kw::FtnNumbering}, {"ftnnauc", Kw::FtnNumbering}, {"ftnnrlc", Kw::FtnNumbering},
            {"ftnnruc", Kw::FtnNumbering}, {"aftnnar", Kw::AftnNumbering}, {"aftnnalc", Kw::AftnNumbering},
            {"aftnnauc", Kw::AftnNumbering}, {"aftnnrlc", Kw::AftnNumbering}, {"aftnnruc", Kw::AftnNumbering},
            {"ftnstart", Kw::FtnStart}, {"aftnstart", Kw::AftnStart},
        };
        // Assignment replaces an existing entry, unlike the emplace above. A name that stands in
        // both lists therefore ends with the meaning given here, and of two pairs with the same
        // name the later one wins. The order of the two loops matters: with plain assignment in
        // both and the loops swapped, SkipDest would win.
        for (const auto &[name, kw] : words)
            t[name] = kw;
        return t;
    }();
    return table;
}

} // namespace

// The match is exact and case-sensitive, as RTF control words are: "par" gives Kw::Par, while
// "PAR" or "par " gives Kw::None. The view is used only during the call, so it may point straight
// into the document's bytes.
Kw controlWordOf(std::string_view word)
{
    const auto &table = keywords();
    const auto it = table.find(word);
    // An empty name is in neither list, so it also ends up as Kw::None.
    return it == table.end() ? Kw::None : it->second;
}

} // namespace rtf
