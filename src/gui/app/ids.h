// Command and window ids of the program's own windows, in one place so every window agrees.
// Stock commands (New, Open, Save, Print, OK, Cancel ...) use the toolkit's wxID_ values.
#pragma once

enum {
    // Help menu
    ID_HELP_CONTENTS = 6000,
    ID_HELP_SEARCH = 6004,

    // Result viewer
    ID_HTML_SELECT_ALL = 6030,
    ID_HTML_COPY = 6031,

    // Toolbar and keypad
    ID_TOOLBAR = 6032,
    ID_WHAT_IS_HELP = 6034,
    ID_VIEW_KEYPAD = 6035,
    ID_KEYPAD_CLOSE = 6036,

    // Alphabet editor grids
    ID_ALPHA_ROWGRID = 6044,
    ID_ALPHA_LISTGRID = 6045,

    // Key bar of the main frame
    ID_KEYBAR_KEYWORDS = 6046,
    ID_KEYBAR_FILTER = 6047,
    ID_KEYBAR_FILTERED = 6048,

    // View menu
    ID_VIEW_PROJECT = 6049,
    ID_VIEW_TOOLBAR = 6050,
    ID_VIEW_KEYWORDS = 6051,

    // Help menu
    ID_HELP_LEGALS = 6055,
    ID_HELP_WEB = 6056,

    // Tools menu; ID_TOOLS_RUN (the script runner) is issued by no menu item or tool
    ID_TOOLS_STOPLIST = 6057,
    ID_TOOLS_IMPORT_KEYS = 6058,
    ID_TOOLS_EXPORT_KEYS = 6059,
    ID_TOOLS_CLEAR_KEYS = 6060,
    ID_TOOLS_OPTIONS = 6062,
    ID_TOOLS_RUN = 6063,

    // Reference-filter dialog
    ID_FILTER_NEW_SELECT = 6064,
    ID_FILTER_NEW_STOP = 6065,
    ID_FILTER_SELECT_GRID = 6067,
    ID_FILTER_STOP_GRID = 6068,

    // Concordance page
    ID_CONC_KEY = 6070,
    ID_CONC_KEYHINT = 6071,
    ID_CONC_INDEX = 6072,
    ID_CONC_CONCORDANCE = 6073,

    // Project dialog
    ID_PROJECT_DIRECTORY = 6074,
    ID_PROJECT_BROWSE = 6075,
    ID_FONT = 6076,
    ID_PROJECT_ALL = 6077,
    ID_PROJECT_NONE = 6078,
    ID_DLG_OK = 6079,
    ID_PROJECT_SAVE = 6080,
    ID_PROJECT_SAVE2 = 6081,
    ID_DLG_CANCEL = 6082,
    ID_PROJECT_ADD = 6083,
    ID_PROJECT_FILES = 6084,
    ID_PROJECT_DIRFILES = 6085,
    ID_PROJECT_ALPHABET = 6086,
    ID_PROJECT_BUILDVOCAB = 6087,
    ID_PROJECT_DIRTREE = 6088,

    // Statistics page
    ID_STATISTICS = 6089,

    // Keyword dialog
    ID_KEYWORDS_LEN_GT = 6090,
    ID_KEYWORDS_LEN_LT = 6091,
    ID_KEYWORDS_LEN_EQ = 6092,
    ID_KEYWORDS_FREQ_GT = 6093,
    ID_KEYWORDS_FREQ_LT = 6094,
    ID_KEYWORDS_FREQ_EQ = 6095,
    ID_KEYWORDS_PREFIX = 6096,
    ID_KEYWORDS_SUFFIX = 6097,
    ID_KEYWORDS_ANYWHERE = 6098,

    // Project dialog: reference and comment markers
    ID_PROJECT_REF_NONE = 6099,
    ID_PROJECT_REF_TYPE1 = 6100,
    ID_PROJECT_COMMENT_NONE = 6101,
    ID_PROJECT_COMMENT_ON = 6103,

    // Keyword dialog
    ID_KEYWORDS_VOCAB_ALL = 6104,
    ID_KEYWORDS_VOCAB_NONE = 6105,
    ID_KEYWORDS_KEYS_ALL = 6106,
    ID_KEYWORDS_KEYS_NONE = 6107,
    ID_KEYWORDS_ADD = 6108,
    ID_KEYWORDS_REMOVE = 6109,
    ID_KEYWORDS_VOCABLIST = 6110,
    ID_KEYWORDS_KEYLIST = 6111,
    ID_KEYWORDS_FILTER = 6112,

    // Concordance page
    ID_CONC_KWIC = 6113,
    ID_CONC_LINE = 6114,
    ID_CONC_STOP = 6115,

    // Statistics and Word List pages
    ID_STATISTICS_ALL = 6116,
    ID_STATISTICS_KEYWORDS = 6117,
    ID_WORDLIST = 6118,

    ID_PROJECT_EDIT_ALPHABET = 6119,

    // Concordance page
    ID_CONC_USE_KEYSTABLE = 6120,
    ID_CONC_KEYWORDS = 6121,
    ID_CONC_PREFIX = 6122,
    ID_CONC_SUFFIX = 6123,
    ID_CONC_WORD = 6124,
    ID_CONC_ANYWHERE = 6125,
    ID_CONC_EXACT = 6126,

    // Alphabet editor and alphabet files
    ID_ALPHA_BASEDON = 6127,
    ID_ALPHA_OK = 6128,
    ID_ALPHA_CANCEL = 6129,
    ID_ALPHAFILE_BROWSE = 6130,

    ID_PROJECT_LETTER = 6131,
    ID_CONC_KEYSTABLE = 6133,

    // Options window
    ID_OPTIONS_APPLY = 6134,
    ID_OPTIONS_DEFAULT = 6135,

    // Keyword dialog: keyword files
    ID_KEYWORDS_CLEAR = 6136,
    ID_KEYWORDS_EXPORT = 6137,
    ID_KEYWORDS_IMPORT_REPLACE = 6139,
    ID_KEYWORDS_IMPORT_ADD = 6140,
    ID_KEYWORDS_IMPORT_REMOVE = 6141,

    // Alphabet editor and keypad
    ID_ALPHA_CAPITAL = 6142,
    ID_ALPHA_SMALL = 6143,
    ID_ALPHA_CODES = 6144,
    ID_ALPHA_INSPECTOR = 6145,
    ID_CHAR_INSPECTOR = 6147,
    ID_ALPHA_CELLEDIT = 6148,
    ID_CHAR_BUTTON = 6149,
};
