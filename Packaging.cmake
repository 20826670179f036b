# The Debian package: `cpack -G DEB` in the build folder makes
# zelmdaten_<version>_<arch>.deb from what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelmdaten)
set(CPACK_PACKAGE_VENDOR "ZelmDaten-Entwickler")
set(CPACK_PACKAGE_CONTACT "ZelmDaten-Entwickler <zelmdaten@zelm.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look up and edit customers and articles")
set(CPACK_PACKAGE_DESCRIPTION
  "ZelmDaten is a small desktop front end to a company database for looking up
customer addresses and articles: one frame window holds the address list, the
article list and the current article's details, each list searched with every
letter typed. Cells and fields can be edited, rows added and deleted; every
change is written to the database at once.

Without any configuration it runs on an embedded SQLite demo database; over
ODBC it reaches SQL Server, PostgreSQL and other database servers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZELM_PROJECT_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The ODBC driver manager is loaded only when the settings name an ODBC
# client, so the shared-library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libodbc2)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tdsodbc, odbc-postgresql, libsqliteodbc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
