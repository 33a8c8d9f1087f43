#pragma once

// The paper a PDF record is laid out for.
enum class PaperSize { A4, Letter };
