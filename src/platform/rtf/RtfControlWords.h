/*
 * Defines the vocabulary of control words that the RTF reader acts on and the lookup that produces
 * it. The lookup takes a bare name, and callers then switch on the Kw instead of comparing
 * strings. A new word needs a value here and an entry in the lookup's table, or it keeps coming
 * back as None.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace rtf {

enum class Kw : std::uint16_t {
    // As the first enumerator this is zero, so a value-initialised Kw means no known word.
    None,
    // destinations
    Rtf, FontTable, ColorTable, SkipDest, Upr, Ud, NestTableProps, Pict, Field, FldInst, FldRslt, Shp, ShpGrp, ShpInst, ShpTxt, ShpRslt, Sn, Sv,
    Do, DpTxbxText,
    Shppict, Nonshppict, ListText, PnText, ListTable, List, ListLevel, LevelText, ListId, ListOverrideTable,
    ListOverride, LevelNfc, LevelStartAt, Object, Result,
    // document
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
    // fonts and colours
    F, FCharset, Cpg, FRoman, FSwiss, FModern, FScript, FDecor, Red, Green, Blue,
    // characters
    Plain, B, I, Ul, UlNone, Strike, StrikeD, V, Deleted, Caps, Scaps, Fs, Cf, Highlight, Cb, Chcbpat, Super, Sub, NoSupSub,
    // paragraphs
    Pard, Par, S, ContextualSpace, StyleSheet, Cs, SBasedOn, Sect, Line, Tab, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, InTbl, Itap, Ls, Ilvl, RtlPar, LtrPar,
    // special characters
    Emdash, Endash, Bullet, Lquote, Rquote, Ldblquote, Rdblquote, Emspace, Enspace, Qmspace, Zwj, Zwnj,
    // tables
    Trowd, Row, Cell, NestCell, NestRow, Cellx, Trleft, Trgaph, Trqc, Trqr, Clmgf, Clmrg, Clvmgf, Clvmrg,
    // BrdrStyle stands for eight line styles, from \brdrs to \brdrtriple, so the Kw alone does not
    // say which was written.
    Clvertalc, Clvertalb, Clcbpat, ClbrdrT, ClbrdrL, ClbrdrB, ClbrdrR, BrdrNone, BrdrStyle, BrdrW, BrdrCf,
    // pictures
    PngBlip, JpegBlip, EmfBlip, WMetafile, DiBitmap, WBitmap, MacPict, PmMetafile, PicW, PicH, PicWGoal,
    PicHGoal, PicScaleX, PicScaleY, WbmBitsPixel, WbmPlanes, WbmWidthBytes,
    // notes
    Footnote, FtnAlt, Chftn, FtnNumbering, AftnNumbering, FtnStart, AftnStart,
};

// The meaning of a control word; Kw::None for words not read.
Kw controlWordOf(std::string_view word);

} // namespace rtf
