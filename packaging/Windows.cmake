# Installation and the installer for Windows.
