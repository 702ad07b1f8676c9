#pragma once
// The formula function of the module's main window: for_val ("конв_вал"), the convertible
// currency of the calculations, the module setting cfg_OCusd as text, read at every
// evaluation.

// Adds the function set, and the Form 11 set with it, to those every new evaluator receives;
// once, at program start.
void RegisterOCFunctions();
