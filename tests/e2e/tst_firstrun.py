"""First and second start: the console lines, the copied library, the window."""
import os
import sqlite3

from harness import App, check, main


def run(app):
    db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
    first = app.wait_line("^数据库路径: ")
    lines = app.output()
    check(lines[first - 1] == "数据库不存在：" + db_path, f"first-run line missing: {lines}")
    check(lines[first] == "数据库路径: " + db_path, lines[first])
    app.window()

    with sqlite3.connect(db_path) as db:
        count = db.execute("select count(*) from tb_music").fetchone()[0]
    check(count > 0, "the copied library holds no sounds")

    app.restart_app()
    app.wait_line("^数据库路径: ")
    check(not any(l.startswith("数据库不存在") for l in app.output()),
          "second start copied the library again")
    app.window()


main(run)
